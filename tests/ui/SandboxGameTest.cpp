// The window's sandbox: a check item of the menu beside "Čas na tah...", off at first; a game
// under it with the hostile engines (a file engine and a line engine) reaches nothing and is
// played to its end; where the sandbox cannot work the game is refused with the reason.
#include <QAction>
#include <QMenu>

#include "platform/Sandbox.h"
#include "tests/support/MarkedProcesses.h"
#include "tests/support/TestEngines.h"
#include "tests/support/posix/HostileWorld.h"
#include "tests/ui/DialogFixture.h"
#include "ui/shared/MoveTime.h"

using namespace quintor::ui;

namespace {

QAction* SandboxItem(CGameDlg& dlg) {
    for (QAction* action : dlg.SystemMenu()->actions()) {
        if (action->text() == QString::fromUtf8(kSandboxItem)) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

TEST_F(DialogTest, SandboxItemChecksAndUnchecks) {
    QAction* item = SandboxItem(*dlg);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(dlg->Sandbox());
    item->trigger();
    EXPECT_TRUE(dlg->Sandbox());
    EXPECT_TRUE(item->isChecked());
    dlg->SetSandbox(false);
    EXPECT_FALSE(item->isChecked());
    dlg->SetSandbox(true);
    EXPECT_TRUE(item->isChecked());
}

TEST_F(DialogTest, HostileEnginesReachNothingUnderTheSandbox) {
    HostileWorld world;
    dlg->SetSandbox(true);
    SetEngine(0, EnginePath("test/test-hostile"));
    SetEngine(1, "line:" + EnginePath("line/hostile"));
    Button(1009)->click();
    EXPECT_EQ(Flow().Running(), 0);
    ASSERT_EQ(messages.size(), 1u) << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].id, 111) << messages[0].text.toStdString();
    EXPECT_GE(StoneCount(), 9);
    EXPECT_FALSE(world.HomeOpened());
    EXPECT_FALSE(world.WroteOutside());
    EXPECT_EQ(world.Connections(), 0);
    EXPECT_TRUE(MarkedProcesses(getpid()).alive.empty());
    quintor::platform::Sandbox::Disable();
}

TEST_F(DialogTest, SandboxThatCannotWorkRefusesTheGame) {
    HostileWorld world;
    world.Set("PATH", exchange.Path() + "none");
    dlg->SetSandbox(true);
    SetEngine(0, EnginePath("test/test-hostile"));
    SetEngine(1, world.Opponent());
    Button(1009)->click();
    EXPECT_EQ(Flow().Running(), 0);
    EXPECT_EQ(StoneCount(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QString::fromUtf8(kSandboxRefused)))
        << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains("bubblewrap")) << messages[0].text.toStdString();
    EXPECT_FALSE(world.HomeOpened());
    EXPECT_FALSE(quintor::platform::Sandbox::On());
}
