/*
 * Runs the window tests under one QApplication, which widgets need, with the button translator
 * installed first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTranslator>

#include "tests/support/QtTestEnvironment.h"
#include "ui/MsgBox.h"

using namespace quintor::game;
using namespace quintor::ui;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Declared before the application, so it is destroyed after it.
    QtTestEnvironment environment;
    QApplication app(argc, argv);
    QTranslator czechButtons;
    MsgBox::InstallCzechButtons(czechButtons);
    return RUN_ALL_TESTS();
}
