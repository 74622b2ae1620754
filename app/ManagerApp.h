#pragma once

#include <QApplication>
#include <QStringList>
#include <QTranslator>

#include <string>

#include "app/RecentNameStore.h"

namespace quintor::app {

// The application: from the program's start to its end. Owns the Qt application object, the
// remembered names and the engines' exchange directory, and runs the main dialog once.
//
// The settings store is QSettings in the native format for organisation "Afx" and application
// ApplicationName (the executable's file name without its extension); the remembered names are
// the values "mru1" to "mru20" of its section "MRUNames", and the line engines' time per move is
// "Settings/MoveSeconds" beside them, and whether engines run contained "Settings/Sandbox" (see
// RecentNameStore). A store that
// cannot be read reads as empty, and one that cannot be written, or holds what the program does
// not understand, is left as it is; nothing is reported.
class CManagerApp {
  public:
    // @pre no QCoreApplication exists yet; argc and argv outlive this object
    CManagerApp(int& argc, char** argv);
    CManagerApp(const CManagerApp&) = delete;
    CManagerApp& operator=(const CManagerApp&) = delete;

    // Start-up: reads the remembered names, makes this process's exchange directory inside the
    // user's and runs the main dialog modally until the user leaves it.
    void InitInstance();
    // Exit: writes the remembered names back, all 20 values, the empty ones last, and the time
    // per move (unless the store is left as it is), and removes the exchange directory. Returns the
    // program's exit code.
    int ExitInstance();
    // InitInstance, then ExitInstance.
    int Run();

    const QStringList& RecentNames() const { return m_recentNames; }
    const std::string& TempDir() const { return m_tempDir; }
    // The line engines' time per move in seconds: read at start, as the window left it at exit.
    int MoveSeconds() const { return m_moveSeconds; }
    // Whether engines run contained ("Settings/Sandbox"): read at start, as the window left it.
    bool Sandbox() const { return m_sandbox; }
    // The engine log the window keeps, beside the settings file.
    QString EngineLogPath() const;

  private:
    void ReadRecentNames();
    void WriteRecentNames() const;

    QApplication m_qapp;
    QTranslator m_czechButtons;
    RecentNameStore m_store;
    std::string m_tempDir;
    QStringList m_recentNames;  // non-empty names, in the order read
    int m_moveSeconds = 0;      // 0 until read
    bool m_sandbox = false;
};

}  // namespace quintor::app
