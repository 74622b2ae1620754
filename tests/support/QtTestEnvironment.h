#pragma once

#include <stdlib.h>

#include <QByteArray>
#include <QtGlobal>

#include <filesystem>
#include <string>

// Sets up the environment of a Qt test program before its QApplication exists: the offscreen
// platform unless the caller chose one, one device pixel per pixel (so pixel checks hold), and a
// private XDG_RUNTIME_DIR when none is set, removed again when this object goes.
class QtTestEnvironment {
  public:
    QtTestEnvironment() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        for (const char* var : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"}) {
            qunsetenv(var);
        }
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            std::string pattern =
                std::filesystem::temp_directory_path().string() + "/quintor-runtime-XXXXXX";
            if (mkdtemp(pattern.data()) != nullptr) {
                m_runtimeDir = pattern;
                qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(m_runtimeDir));
            }
        }
    }
    ~QtTestEnvironment() {
        if (!m_runtimeDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_runtimeDir, ec);
        }
    }
    QtTestEnvironment(const QtTestEnvironment&) = delete;
    QtTestEnvironment& operator=(const QtTestEnvironment&) = delete;

  private:
    std::string m_runtimeDir;
};
