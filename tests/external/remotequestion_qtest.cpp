// SPDX-License-Identifier: GPL-3.0-or-later
// The question about a disc's remote-control library on the real main
// window: nothing of the library runs while the window is made; once it is
// shown the user is asked (the library's full path named, "Don't allow" the
// default), and the answer holds for the next start.
#include "app/ui/tunebrook.h"
#include "external/RemoteControl.h"
#include "external/ui/RemoteQuestion.h"

#include "TempDisc.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace tb;

class RemoteQuestionTest : public QObject {
    Q_OBJECT

    QTemporaryDir data_;
    std::unique_ptr<tbtest::TempDisc> disc_;
    QString library_;

    QString Marker() const { return disc_->Folder() + "constructor.log"; }
    // The library ran (its constructor), since the last call.
    bool Ran() const {
        const bool ran = QFile::exists(Marker());
        QFile::remove(Marker());
        return ran;
    }
    std::unique_ptr<TForm1> Open() const {
        return std::make_unique<TForm1>(std::make_unique<Session>(disc_->Folder(), disc_->SettingsPath()));
    }

private slots:
    void init() {
        // Answers kept in a data folder of this test's own, a new disc each time.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
        QFile::remove(data_.filePath("Tunebrook/remote-libraries.json"));
        disc_ = std::make_unique<tbtest::TempDisc>();
        disc_->MakeFolder("Sounds/Band/Album");
        disc_->MakeFolder("bin");
        library_ = disc_->Folder() + "bin/remote.so";
        QVERIFY(QFile::copy(TB_REMOTE_SCRIPT, library_));
        ::chmod(QFile::encodeName(library_).constData(), 0755);
        qputenv("TB_REMOTE_MARKER", QFile::encodeName(Marker()));
        TForm1::SetMessageHook([](const QString&) {});
    }
    void cleanup() { SetRemoteQuestionHook({}); }

    void askedOnceTheWindowIsShownAndAllowLoads() {
        QStringList asked;
        SetRemoteQuestionHook([&asked](const QString& text) {
            asked << text;
            return true;
        });
        auto w = Open();
        QVERIFY(asked.isEmpty());
        QVERIFY(!w->Remote()->LibraryLoaded());
        QVERIFY(!Ran());
        w->show();
        QTRY_COMPARE(asked.size(), 1);
        QVERIFY(asked.at(0).contains(QFileInfo(library_).canonicalFilePath()));
        QVERIFY(asked.at(0).contains(QStringLiteral("program")));
        QVERIFY(w->Remote()->LibraryLoaded());
        QVERIFY(Ran());
        w.reset();

        // The next start loads it while the window is made, without a question.
        w = Open();
        QVERIFY(w->Remote()->LibraryLoaded());
        QVERIFY(Ran());
        w->show();
        QTest::qWait(50);
        QCOMPARE(asked.size(), 1);
    }

    void dontAllowIsTheDefaultAndIsKept() {
        auto w = Open();
        QString text, defaultButton;
        // The real question: Return presses its default button.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            poll.stop();
            text = box->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll.start(10);
        w->show();
        QTRY_VERIFY(!text.isEmpty());
        QCOMPARE(defaultButton, QStringLiteral("Don't allow"));
        QVERIFY(text.contains(QFileInfo(library_).canonicalFilePath()));
        QTest::qWait(50);
        QVERIFY(!w->Remote()->LibraryLoaded());
        QVERIFY(!Ran());
        w.reset();

        // Kept: no question, nothing runs.
        bool asked = false;
        SetRemoteQuestionHook([&asked](const QString&) { return asked = true; });
        w = Open();
        w->show();
        QTest::qWait(50);
        QVERIFY(!asked);
        QVERIFY(!w->Remote()->LibraryLoaded());
        QVERIFY(!Ran());
    }
};

QTEST_MAIN(RemoteQuestionTest)
#include "remotequestion_qtest.moc"
