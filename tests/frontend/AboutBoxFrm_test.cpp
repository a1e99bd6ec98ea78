/*
 * Qt Test checks of the about dialog: its fixed layout and texts, the version label filled in only
 * once the dialog is shown, Return closing it as accepted, and F1 doing nothing. Each slot drives
 * the blocking ShowModal call through a zero-delay timer, whose lambda runs inside the dialog's
 * own event loop. cleanup fails if any top-level window is still visible afterwards.
 */
#include "AboutBoxFrm.h"

#include "HangLimit.h"
#include "RecordingDialogs.h"

#include "Screenshots.h"
#include "TextFit.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

class AboutBoxFrmTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        for (QWidget* W : QApplication::topLevelWidgets()) {
            QVERIFY2(!W->isVisible(), W->metaObject()->className());
        }
    }

    void showingSetsTheVersionAndOkCloses() {
        TAboutBox Box(nullptr);
        QCOMPARE(Box.Caption(), std::string("About"));
        QCOMPARE(Box.size(), QSize(305, 239));
        QVERIFY(Box.Version->text().isEmpty()); // set only when shown
        QCOMPARE(Box.ProductName->text(), QStringLiteral("Lumivar"));
        QVERIFY(!Box.ProgramIcon->pixmap().isNull());
        QCOMPARE(Box.ProgramIcon->size(), QSize(32, 32));
        QVERIFY(Box.OKButton->isDefault());
        // OK is centred below the panel.
        QVERIFY(Box.OKButton->y() > Box.Panel1->geometry().bottom());
        QVERIFY(qAbs(Box.OKButton->geometry().center().x() - Box.width() / 2) <= 1);

        int Result = -1;
        QString Shown;
        // The timer fires inside ShowModal's loop, so the lambda sees the shown dialog. Return
        // presses the default OK button and ends the loop.
        QTimer::singleShot(0, [&] {
            Shown = Box.Version->text();
            QVERIFY(SaveScreenshot(Box, QStringLiteral("about_box")));
            const QStringList Clipped = textfit::ClippedTexts(&Box);
            QVERIFY2(Clipped.isEmpty(), qPrintable(Clipped.join(QStringLiteral("; "))));
            QTest::keyClick(&Box, Qt::Key_Return);
        });
        Result = Box.ShowModal();
        QCOMPARE(Shown, QStringLiteral("Version 2.0  build 130301"));
        QCOMPARE(Result, int(QDialog::Accepted));
    }

    void f1DoesNothing() {
        // The box has no help context of its own, and F1 never falls back on its owner's.
        TRecordingDialogsInUse Dialogs;
        TForm Owner(nullptr, "Advanced Settings", 438, 389);
        // The owner has a help context of its own, so the test can show that the box does not
        // inherit it.
        Owner.SetHelpContext(180);
        TAboutBox Box(&Owner);
        QCOMPARE(Box.HelpContext(), 0);
        bool Pressed = false;
        QTimer::singleShot(0, [&] {
            // Keys go to the box's window only once it is active, so they reach it and not the
            // owner.
            QVERIFY(QTest::qWaitForWindowActive(&Box, kHangLimitMs));
            QTest::keyClick(Box.windowHandle(), Qt::Key_F1);
            Pressed = true;
            QTest::keyClick(Box.windowHandle(), Qt::Key_Return);
        });
        Owner.show();
        Box.ShowModal();
        Owner.close();
        QVERIFY(Pressed);
        // Any help request made by F1 would be recorded in Dialogs.Calls.
        QVERIFY(Dialogs.Calls.empty());
    }
};

QTEST_MAIN(AboutBoxFrmTest)
#include "AboutBoxFrm_test.moc"
