// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Writes the two sounds of automatic processing as 16-bit mono WAV files:
//     gensounds OUTDIR
// "good": two short rising tones; "bad": two low, longer buzzes. Made at
// build time, so no recording is shipped in the sources.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int Rate = 22050;

struct Tone
{
    double hz;       // 0: silence
    double seconds;
};

void put16(std::vector<unsigned char>& out, unsigned v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& out, unsigned long v)
{
    put16(out, static_cast<unsigned>(v & 0xFFFF));
    put16(out, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

bool write(const std::string& path, const std::vector<Tone>& tones, bool square)
{
    std::vector<int16_t> samples;
    const double pi = 3.14159265358979323846;
    for (const Tone& tone : tones) {
        const int n = static_cast<int>(tone.seconds * Rate);
        for (int i = 0; i < n; ++i) {
            // 5 ms ramps at both ends: no clicks.
            const double ramp = std::fmin(1.0, std::fmin(i, n - i) / (0.005 * Rate));
            double wave = tone.hz > 0 ? std::sin(2 * pi * tone.hz * i / Rate) : 0.0;
            if (square)
                wave = wave >= 0 ? 0.6 : -0.6;
            samples.push_back(static_cast<int16_t>(wave * ramp * 12000));
        }
    }
    std::vector<unsigned char> out;
    const unsigned long data = samples.size() * 2;
    for (char c : std::string("RIFF"))
        out.push_back(static_cast<unsigned char>(c));
    put32(out, 36 + data);
    for (char c : std::string("WAVEfmt "))
        out.push_back(static_cast<unsigned char>(c));
    put32(out, 16);
    put16(out, 1);         // PCM
    put16(out, 1);         // mono
    put32(out, Rate);
    put32(out, Rate * 2);  // bytes per second
    put16(out, 2);         // block align
    put16(out, 16);        // bits
    for (char c : std::string("data"))
        out.push_back(static_cast<unsigned char>(c));
    put32(out, data);
    for (int16_t s : samples)
        put16(out, static_cast<uint16_t>(s));
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gensounds OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = write(dir + "/sound_good.wav", {{880, 0.12}, {0, 0.03}, {1320, 0.18}}, false)
                    && write(dir + "/sound_bad.wav", {{196, 0.25}, {0, 0.08}, {196, 0.35}}, true);
    if (!ok)
        std::fprintf(stderr, "gensounds: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
