// SPDX-License-Identifier: GPL-3.0-or-later
#include "external/ui/RemoteQuestion.h"

#include "i18n/LanguageTable.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

namespace tb {

namespace {

// A function-local static, made on first use; while it holds an empty function the dialog is
// shown.
RemoteQuestionHook& Hook() {
    static RemoteQuestionHook hook;
    return hook;
}

}  // namespace

// An empty function removes the hook.
void SetRemoteQuestionHook(RemoteQuestionHook hook) { Hook() = std::move(hook); }

// Three paragraphs looked up by key, each with its English text as the second argument, joined by
// blank lines around the path, which is shown with the platform's separators.
QString RemoteQuestionText(const QString& libraryPath, const LanguageTable& table) {
    return table.LookUpTextOr(QStringLiteral("RemoteAsk1"),
                              QStringLiteral("This disc contains a program, its remote-control library:")) +
           QStringLiteral("\n\n") + QDir::toNativeSeparators(libraryPath) + QStringLiteral("\n\n") +
           table.LookUpTextOr(QStringLiteral("RemoteAsk2"),
                              QStringLiteral("It runs with your rights and can do whatever you can. Allow it only "
                                             "if you trust whoever made this disc.")) +
           QStringLiteral("\n\n") +
           table.LookUpTextOr(QStringLiteral("RemoteAsk3"),
                              QStringLiteral("Allow this program to run whenever this disc is opened?"));
}

bool AskRemoteLibrary(const QString& libraryPath, const LanguageTable& table, QWidget* parent) {
    const QString text = RemoteQuestionText(libraryPath, table);
    // With a hook no dialog opens; the hook's answer is returned as is.
    if (Hook()) return Hook()(text);
    QMessageBox box(QMessageBox::Warning, table.LookUpTextOr(QStringLiteral("RemoteAskTitle"),
                                                             QStringLiteral("Remote control")),
                    text, QMessageBox::NoButton, parent);
    QPushButton* allow = box.addButton(table.LookUpTextOr(QStringLiteral("RemoteAllow"), QStringLiteral("Allow")),
                                       QMessageBox::AcceptRole);
    QPushButton* deny = box.addButton(
        table.LookUpTextOr(QStringLiteral("RemoteDeny"), QStringLiteral("Don't allow")), QMessageBox::RejectRole);
    // Deny is both the default and the escape button, so Return and Escape refuse.
    box.setDefaultButton(deny);
    box.setEscapeButton(deny);
    box.exec();
    // Only a click on Allow gives true; any other way of closing the box refuses.
    return box.clickedButton() == allow;
}

}  // namespace tb
