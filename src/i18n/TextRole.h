// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a control's text is. Captions, hints, menu items and messages come
// from the language table; a control that shows the user's data instead
// (a performer, a title, a time, a number, a file or preset name, an effect
// name) says so, and so does a menu whose entries are such names. Language
// checks pass over the texts of such controls.
#include <QObject>
#include <QVariant>

namespace tb {

inline constexpr char kTextRoleProperty[] = "tbTextRole";

inline void MarkAsData(QObject* object) { object->setProperty(kTextRoleProperty, QStringLiteral("data")); }

inline bool IsMarkedAsData(const QObject* object) {
    return object->property(kTextRoleProperty).toString() == QLatin1String("data");
}

}  // namespace tb
