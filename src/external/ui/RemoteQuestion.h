// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question whether a disc's remote-control library may run: it names
// the library's full path and says that it is a program from the disc.
// "Don't allow" is the default button (Return and Escape both refuse).
#include <QString>

#include <functional>

class QWidget;

namespace tb {

class LanguageTable;

// The question's text in the current language.
QString RemoteQuestionText(const QString& libraryPath, const LanguageTable& table);

// Asks (window-modal over `parent`); true when the user pressed "Allow".
bool AskRemoteLibrary(const QString& libraryPath, const LanguageTable& table, QWidget* parent);

// Tests answer the question themselves: the hook gets the question's text.
using RemoteQuestionHook = std::function<bool(const QString& text)>;
void SetRemoteQuestionHook(RemoteQuestionHook hook);

}  // namespace tb
