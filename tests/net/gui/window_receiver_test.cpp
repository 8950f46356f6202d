#include <gtest/gtest.h>

#include "app/shell_services.h"
#include "ui/dialogs/gui_prompter.h"
#include "ui/shell.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <memory>

using namespace ovra;
using ovra::ui::GuiPrompter;
using ovra::ui::TextPrompt;
using ovra::ui::TransferPrompt;

namespace {

// The window's side of a transfer: its prompter and the shell's services on 127.0.0.2, as the
// home page starts them.
struct WindowInstance {
    test::WindowFixture base;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<GuiPrompter> prompter;
    std::unique_ptr<ShellServices> services;
    // An alias into base; base is declared first, so it already exists when this reference is
    // bound.
    const test::TempDataDir& dir = base.dir;

    WindowInstance()
    {
        AppContext& context = *base.context;
        shell = std::make_unique<Shell>();
        prompter = std::make_unique<GuiPrompter>(context.platform(), context.settings());
        // The services hold the context, the shell's providers, the prompter, TLS and
        // notifications, which is why shell and prompter are created first.
        services = std::make_unique<ShellServices>(context, shell->providers(), *prompter, *base.tls,
                                                   *base.notifications);
        // Services may come up after start returns; the permission server appearing in globals()
        // is taken as the sign that they are ready.
        services->start();
        EXPECT_TRUE(test::waitUntil([] { return bool(globals().permissionServer); }));
    }

    ~WindowInstance()
    {
        // Services are removed first, while the prompter and shell they use still exist; only then
        // are leftover listeners stopped.
        services.reset();
        test::WindowFixture::stopListeners();
    }
};

// An `ovra` command of the sending instance on 127.0.0.3, run without blocking the event loop.
class SenderRun {
public:
    SenderRun(const QString& dataDir, const QStringList& command)
    {
        // The binary's path comes from OVRA_BINARY; the tests need it set.
        m_process.start(qEnvironmentVariable("OVRA_BINARY"),
                        QStringList{"--data-dir", dataDir, "--address", "127.0.0.3"} + command);
        m_process.waitForStarted(10000);
    }
    ~SenderRun()
    {
        // A sender still running, for example after a failed assertion, is killed and given up to
        // 5 s to end, so the QProcess is not destroyed while its process is alive.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Polls through waitUntil instead of QProcess::waitForFinished, so events keep flowing and the
    // window's servers can answer the sender meanwhile.
    bool finished(std::chrono::milliseconds timeout = std::chrono::seconds(60))
    {
        return test::waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeout);
    }
    int exitCode() const { return m_process.exitCode(); }
    QString output()
    {
        // Reading empties QProcess's buffers, so the text is kept in m_out and each call returns
        // everything read so far. Stdout is appended before stderr within each read, not in the
        // order they were written.
        m_out += m_process.readAllStandardOutput() + m_process.readAllStandardError();
        return QString::fromUtf8(m_out);
    }

private:
    QProcess m_process;
    QByteArray m_out;
};

// A 200,000-byte file named notes.txt in the sender's data folder.
QString payload(const test::TempDataDir& dir)
{
    const QString path = dir.file("notes.txt");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(200'000, 'x'));
    return path;
}

TransferPrompt* awaitRequest(GuiPrompter& prompter)
{
    TransferPrompt* prompt = nullptr;
    // Single-shot, because the lambda captures the local prompt by reference and must not run
    // after this function returns.
    QObject::connect(&prompter, &GuiPrompter::transferRequested, &prompter,
                     [&](TransferPrompt* p) { prompt = p; }, Qt::SingleShotConnection);
    // Returns null if no request arrives within 30 s, and each caller asserts on that.
    test::waitUntil([&] { return prompt != nullptr; }, std::chrono::seconds(30));
    return prompt;
}

} // namespace

TEST(WindowReceiver, AcceptLetsTheUploadFinish)
{
    WindowInstance window;
    test::TempDataDir senderDir;
    SenderRun send(senderDir.path(), {"send", "--to", "127.0.0.2", payload(senderDir)});
    TransferPrompt* prompt = awaitRequest(*window.prompter);
    ASSERT_TRUE(prompt) << send.output().toStdString();
    // Only the end of the sentence is fixed; it begins with the sender's name.
    EXPECT_TRUE(prompt->sentence().endsWith("\" wants to send you 1 file.")) << prompt->sentence().toStdString();
    prompt->accept();
    ASSERT_TRUE(send.finished());
    EXPECT_EQ(send.exitCode(), 0) << send.output().toStdString();
    // "FINISHED" in the output shows the receiver's final answer reached the sender.
    EXPECT_TRUE(send.output().contains("FINISHED")) << send.output().toStdString();
    // Polled because the file can appear after the sender has already exited.
    EXPECT_TRUE(test::waitUntil([&] { return QFile::exists(window.dir.file("received/notes.txt")); }));
}

TEST(WindowReceiver, DeclineMakesTheSenderGiveUp)
{
    WindowInstance window;
    test::TempDataDir senderDir;
    SenderRun send(senderDir.path(), {"send", "--to", "127.0.0.2", payload(senderDir)});
    TransferPrompt* prompt = awaitRequest(*window.prompter);
    ASSERT_TRUE(prompt) << send.output().toStdString();
    prompt->decline();
    ASSERT_TRUE(send.finished());
    EXPECT_NE(send.exitCode(), 0);
    EXPECT_TRUE(send.output().contains("Receiver declined.")) << send.output().toStdString();
    // Checked at once: the sender has already finished after a decline, and nothing should have
    // been written.
    EXPECT_FALSE(QFile::exists(window.dir.file("received/notes.txt")));
}

TEST(WindowReceiver, ATextOpensTheTextDialog)
{
    WindowInstance window;
    test::TempDataDir senderDir;
    TextPrompt* shown = nullptr;
    QObject::connect(window.prompter.get(), &GuiPrompter::textReceived, window.prompter.get(),
                     [&](TextPrompt* p) { shown = p; });
    SenderRun text(senderDir.path(), {"text", "--to", "127.0.0.2", "https://example.org/ovra"});
    ASSERT_TRUE(test::waitUntil([&] { return shown != nullptr; }, std::chrono::seconds(30)))
        << text.output().toStdString();
    EXPECT_EQ(shown->text(), "https://example.org/ovra");
    EXPECT_TRUE(shown->isUrl());
    EXPECT_TRUE(shown->isSecure());
    EXPECT_FALSE(shown->sender().isEmpty());
    ASSERT_TRUE(text.finished());
    EXPECT_EQ(text.exitCode(), 0) << text.output().toStdString();
}
