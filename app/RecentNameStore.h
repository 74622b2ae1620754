#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <QtGlobal>

namespace quintor::app {

// The remembered names in the per-user settings store: the file QSettings uses in the native
// format, user scope, for an organisation and an application; the names are the values "mru1"
// to "mru20" of its section "MRUNames". Beside them, the value "MoveSeconds" of section
// "Settings" holds the time per move of line engines (ui/shared/MoveTime.h). Needs Qt Core only.
//
// Nothing is ever reported, and nothing is lost: QSettings rewrites the whole file and drops or
// alters whatever it could not take in, so the file is rewritten only while it is understood
// completely, and otherwise left exactly as it is. Understood means: there is no file yet, or
// it is a regular file of at most kMaxFileBytes that can be read, is UTF-8 text without NUL
// bytes or comments, parses without a format error, and holds text values only.
class RecentNameStore {
  public:
    static constexpr int kNameCount = 20;
    // Far more than 20 names of any sensible length; a bigger file is not ours to parse (Qt
    // takes seconds and gigabytes for one of 100 MB).
    static constexpr qint64 kMaxFileBytes = qint64(1) << 20;
    // How long Write waits for the file's lock (held by another process, or one that can never
    // be taken) before leaving the file as it is.
    static constexpr int kLockWaitMs = 1000;

    RecentNameStore(QString organisation, QString application);

    // The settings file (it need not exist).
    QString FilePath() const;

    // The names: every "mruN" value, N = 1 to 20, that is non-empty text, in order. A file that
    // is not a regular file, is over kMaxFileBytes or cannot be read gives none; another file
    // that is not understood gives what QSettings can read of it. QSettings parses a private
    // copy in the temporary folder (QDir::tempPath()); when none can be made, none are read.
    QStringList Read();
    // The time per move read by the last Read: a whole number of seconds as stored, 0 when there
    // was none or it was not a whole number.
    int MoveSeconds() const { return m_moveSeconds; }
    // Whether engines run contained, as "Settings/Sandbox" ("1" on) said at the last Read; off
    // when it was missing or said anything else.
    bool Sandbox() const { return m_sandbox; }
    // Writes `names` (at most 20, none empty) as mru1, mru2, ..., and the empty text in the rest
    // of the 20 values; other content of the file is kept. All or nothing: the file is replaced
    // by a new one that has been read back, or left as it is. Does nothing when the file was not
    // understood at the last Read, or is not now, or its lock cannot be taken in time.
    void Write(const QStringList& names) const;
    // The same, and the time per move `moveSeconds` as "Settings/MoveSeconds".
    // With `sandbox` given, also it as "Settings/Sandbox" ("1" or "0").
    void Write(const QStringList& names, int moveSeconds,
               std::optional<bool> sandbox = std::nullopt) const;

    // Whether the file was understood at the last Read (so that Write rewrites it).
    bool Understood() const { return m_understood; }

  private:
    QString m_path;
    bool m_understood = false;
    int m_moveSeconds = 0;
    bool m_sandbox = false;
};

}  // namespace quintor::app
