// The program started as a user starts it, without a graphical session: a
// plain message and status 1, not an abort.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTest>

class StartUpTest : public QObject {
    Q_OBJECT

private:
    // Runs the program in Environment; returns its exit code, with what it
    // wrote to its error output in Errors.
    static int Run(const QProcessEnvironment& Environment, QString& Errors) {
        QProcess Program;
        Program.setProcessEnvironment(Environment);
        Program.start(QStringLiteral(ZOVORAD_PROGRAM), {});
        if (!Program.waitForFinished(30000)) {
            Program.kill();
            Program.waitForFinished();
            return -1;
        }
        Errors = QString::fromUtf8(Program.readAllStandardError());
        return Program.exitStatus() == QProcess::NormalExit ? Program.exitCode() : -2;
    }
    static QProcessEnvironment WithoutSession() {
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            Environment.remove(QString::fromLatin1(Name));
        }
        // No configuration of the user's is read or written.
        Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir::tempPath());
        return Environment;
    }

private slots:
    void withoutADisplayItSaysSoAndEndsWithStatusOne() {
        QString Errors;
        QCOMPARE(Run(WithoutSession(), Errors), 1);
        QVERIFY2(Errors.contains(QStringLiteral("Zovorad needs a graphical session")),
                 qPrintable(Errors));
        QVERIFY2(!Errors.contains(QStringLiteral("Reinstalling")), qPrintable(Errors));
    }

    void aDisplayThatCannotBeOpenedToo() {
        // A display number that no server on this machine listens on.
        const QString Display = QStringLiteral(":%1").arg(QRandomGenerator::global()->bounded(
            5000, 6000));
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + Display.mid(1))) {
            QSKIP("a server listens on the chosen display");
        }
        QProcessEnvironment Environment = WithoutSession();
        Environment.insert(QStringLiteral("DISPLAY"), Display);
        QString Errors;
        QCOMPARE(Run(Environment, Errors), 1);
        QVERIFY2(Errors.contains(QStringLiteral("Zovorad needs a graphical session")),
                 qPrintable(Errors));
        QVERIFY2(!Errors.contains(QStringLiteral("Reinstalling")), qPrintable(Errors));
    }
};

QTEST_GUILESS_MAIN(StartUpTest)
#include "StartUpTest.moc"
