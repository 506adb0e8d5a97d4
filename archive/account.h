// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// A person who may work on loggers and records, as the archive keeps them.
/// The password hash never leaves the store.
struct Account {
    enum class Role { Operator, Reviewer, Administrator };

    QString name;  ///< the sign-in name, unique in the archive
    QString fullName;  ///< the printed name a signature shows
    Role role = Role::Operator;
    bool disabled = false;
    bool locked = false;  ///< after too many wrong passwords, until an administrator unlocks
    int failures = 0;  ///< wrong passwords in a row

    /// Reviewers and administrators sign records and read the trail.
    bool mayReview() const { return role != Role::Operator; }
    bool isAdministrator() const { return role == Role::Administrator; }

    static QString roleText(Role role)
    {
        switch (role) {
        case Role::Reviewer:
            return QStringLiteral("reviewer");
        case Role::Administrator:
            return QStringLiteral("administrator");
        case Role::Operator:
            break;
        }
        return QStringLiteral("operator");
    }
    /// False for a text that names no role.
    static bool roleFrom(const QString& text, Role* role)
    {
        for (Role r : { Role::Operator, Role::Reviewer, Role::Administrator })
            if (text == roleText(r)) {
                *role = r;
                return true;
            }
        return false;
    }
};
