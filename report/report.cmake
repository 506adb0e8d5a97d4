# Report font: a build-time tool turns a TrueType font of the build machine
# into the embedded, Flate-compressed font data with its widths and
# Windows-1251 table (report/pdffontdata.h).
set(ZELKOR_REPORT_FONT /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
  CACHE FILEPATH "TrueType font with Windows-1251 glyphs embedded in PDF reports")
if(NOT EXISTS ${ZELKOR_REPORT_FONT})
  message(FATAL_ERROR "Report font ${ZELKOR_REPORT_FONT} not found (Debian: fonts-liberation2)")
endif()

add_executable(zelkor_pdffontgen ${CMAKE_SOURCE_DIR}/report/fontgen/pdffontgen.cpp)
target_link_libraries(zelkor_pdffontgen PRIVATE Qt5::Core ZLIB::ZLIB)
zelkor_warnings(zelkor_pdffontgen)

set(ZELKOR_FONT_SOURCE ${CMAKE_BINARY_DIR}/generated/report/pdffontdata.cpp)
add_custom_command(
  OUTPUT ${ZELKOR_FONT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/report
  COMMAND zelkor_pdffontgen ${ZELKOR_REPORT_FONT} ${ZELKOR_FONT_SOURCE}
  DEPENDS zelkor_pdffontgen ${ZELKOR_REPORT_FONT}
  COMMENT "Generating the embedded report font"
  VERBATIM)
target_sources(zelkor_core PRIVATE ${ZELKOR_FONT_SOURCE})
