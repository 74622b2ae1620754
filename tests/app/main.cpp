#include <gtest/gtest.h>

#include <QByteArray>

#include "app/ManagerApp.h"
#include "tests/app/AppUnderTest.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/ScratchDir.h"

quintor::app::CManagerApp* g_app = nullptr;

// The application object of the program, run in this test program (whose file name is then the
// ApplicationName), with its settings store and exchange directory in a private scratch folder.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QtTestEnvironment environment;
    ScratchDir scratch;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(scratch.Path() + "config"));
    qputenv("TMPDIR", QByteArray::fromStdString(scratch.Path()));
    quintor::app::CManagerApp app(argc, argv);
    g_app = &app;
    return RUN_ALL_TESTS();
}
