// The settings store damaged, hostile or out of reach: the program starts and ends as usual,
// says nothing, keeps the names it can read, and never loses what the file holds.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/RecentNameStore.h"
#include "tests/app/AppRun.h"
#include "tests/support/Probes.h"

using namespace quintor::game;
using namespace quintor::ui;

namespace fs = std::filesystem;
using quintor::app::RecentNameStore;

namespace {

constexpr uid_t kNobody = 65534;

// The settings file, found without opening it (QSettings would read it at once).
QString StorePath() {
    return RecentNameStore("Afx", QCoreApplication::applicationName()).FilePath();
}

QString StoreFolder() {
    return QFileInfo(StorePath()).absolutePath();
}

// Puts `bytes` in the settings file.
void PutFile(const QByteArray& bytes) {
    QFile file(StorePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Reproducible bytes of every value, NUL included.
QByteArray Garbage(int size) {
    QByteArray bytes(size, '\0');
    std::uint32_t x = 20240601;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

struct Entry {
    fs::file_type type;
    fs::perms perms;
    std::size_t contentHash;  // of a file's bytes or a link's target
    bool operator==(const Entry&) const = default;
};

// Everything in the store's folder, by name.
std::map<std::string, Entry> FolderEntries() {
    std::map<std::string, Entry> entries;
    for (const fs::directory_entry& e : fs::directory_iterator(StoreFolder().toStdString())) {
        const fs::file_status status = e.symlink_status();
        std::string content;
        if (status.type() == fs::file_type::regular) {
            content = ReadBytes(e.path());
        } else if (status.type() == fs::file_type::symlink) {
            content = fs::read_symlink(e.path()).string();
        }
        entries[e.path().filename()] = {status.type(), status.permissions(),
                                        std::hash<std::string>{}(content)};
    }
    return entries;
}

// Collects what is written to standard error while it lives.
class StderrCapture {
  public:
    StderrCapture() : m_file(tmpfile()), m_saved(dup(STDERR_FILENO)) {
        fflush(stderr);
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture() {
        Restore();
        fclose(m_file);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string Text() {
        Restore();
        return ReadBytes("/proc/self/fd/" + std::to_string(fileno(m_file)));
    }

  private:
    void Restore() {
        if (m_saved >= 0) {
            fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
    }

    FILE* m_file;
    int m_saved;
};

// While it lives, files are opened with an ordinary user's rights. As root (whom permission
// bits do not stop), this thread's file-system user becomes nobody (its group stays root's, so
// group bits count), the folders above the store let group and others pass, and TMPDIR is a
// folder open to all, as a user's temporary folder is open to that user.
class OrdinaryUser {
  public:
    OrdinaryUser() : m_tmpDir(qgetenv("TMPDIR")) {
        if (geteuid() != 0) {
            return;
        }
        const QByteArray openTmp = m_tmpDir + "/open-to-all";
        QDir().mkpath(openTmp);
        fs::permissions(openTmp.toStdString(), fs::perms::all | fs::perms::sticky_bit);
        qputenv("TMPDIR", openTmp);
        for (fs::path dir = StoreFolder().toStdString(); dir != dir.root_path();
             dir = dir.parent_path()) {
            const fs::perms perms = fs::status(dir).permissions();
            const fs::perms pass = fs::perms::group_exec | fs::perms::others_exec;
            if ((perms & pass) != pass) {
                m_opened.emplace_back(dir, perms);
                fs::permissions(dir, perms | pass);
            }
        }
        setfsuid(kNobody);
        m_switched = true;
    }
    ~OrdinaryUser() {
        if (m_switched) {
            setfsuid(0);
            qputenv("TMPDIR", m_tmpDir);
        }
        for (const auto& [dir, perms] : m_opened) {
            fs::permissions(dir, perms);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // False when root could not switch its file-system user.
    bool Active() const { return !m_switched || setfsuid(kNobody) == static_cast<int>(kNobody); }

  private:
    QByteArray m_tmpDir;
    std::vector<std::pair<fs::path, fs::perms>> m_opened;
    bool m_switched = false;
};

// While it lives, no file of this process may grow beyond `bytes`, as on a full disk: writes
// beyond fail (EFBIG, with SIGXFSZ ignored).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        m_previousHandler = signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_previous{};
    sighandler_t m_previousHandler = SIG_DFL;
};

// What reaches standard error apart from the offscreen platform's notice for every fixed-size
// window.
std::string Filtered(const std::string& errors) {
    const std::string notice = "This plugin does not support propagateSizeHints()\n";
    std::string rest = errors;
    for (auto at = rest.find(notice); at != std::string::npos; at = rest.find(notice)) {
        rest.erase(at, notice.size());
    }
    return rest;
}

enum class Access { Plain, OrdinaryUser, FullDisk };
enum class Outcome {
    Kept,      // the folder afterwards is exactly as before, byte for byte
    Squeezed,  // the names rewritten without gaps; nothing else in the folder
};

struct StoreCase {
    const char* name;
    std::function<void()> prepare;
    QStringList names;  // read at start-up
    Outcome outcome;
    Access access = Access::Plain;
};

void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

const QByteArray kTwoNames = "[MRUNames]\nmru1=A\nmru3=B\n";

// Ten names, stored as every other value: text that INI needs to quote or escape.
const QStringList kAwkwardNames = {
    "line\nbreak",  "a=b",
    "x; y, z",      "\"quoted\" \\back\\",
    "  padded  ",   "[MRUNames] @at",
    "tab\there",    QString("nul") + QChar(0) + "!",
    "Čáp 😀 \u00a0", "%41 \\x41",
};

QStringList LongNames() {
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        names << QStringLiteral("Čáp-%1-").arg(i).repeated(2500);
    }
    return names;
}

// Stores `names` as every other value from mru1 on, so that there are gaps to squeeze.
void StoreWithGaps(const QStringList& names) {
    std::vector<std::pair<QString, QString>> values;
    for (int i = 0; i < names.size(); ++i) {
        values.emplace_back(QStringLiteral("mru%1").arg(2 * i + 1), names[i]);
        values.emplace_back(QStringLiteral("mru%1").arg(2 * i + 2), QString());
    }
    WriteStore(values);
}

const std::vector<StoreCase> kCases = {
    {"MalformedLines",
     [] {
         PutFile(
             "[MRUNames]\nmru1=A\nnot a key\nmru2=\n=no key\n[broken\nmru3=X\n"
             "[MRUNames]\nmru4=B\n");
     },
     {"A", "B"},
     Outcome::Kept},
    {"BinaryGarbage",
     // B is swallowed by the garbage (quotes and backslashes join lines): Qt cannot read it.
     [] { PutFile("[MRUNames]\nmru1=A\n" + Garbage(4096) + "\n[MRUNames]\nmru5=B\n"); },
     {"A"},
     Outcome::Kept},
    {"Huge",
     [] { PutFile(kTwoNames + "filler=" + QByteArray(64 << 20, 'x') + '\n'); },
     {},
     Outcome::Kept},
    {"NotUtf8",
     [] { PutFile("[MRUNames]\nmru1=\xC8\xE1p\nmru3=B\n"); },
     {QString::fromUtf8("\uFFFD\uFFFDp"), "B"},
     Outcome::Kept},
    {"Comments",
     [] { PutFile("; my engines\n[MRUNames]\nmru1=A ; the best\nmru3=B\n"); },
     {"A", "B"},
     Outcome::Kept},
    {"ValuesNotText",
     [] {
         PutFile(
             "[MRUNames]\nmru1=a, b\nmru2=@ByteArray(x)\nmru3=@Variant(\\0\\0\\0\\x7f\\0)\n"
             "mru4=@Rect(1 2 3 4)\nmru5=C\n");
     },
     {"C"},
     Outcome::Kept},
    {"TextQtWouldChange",
     [] { PutFile("[MRUNames]\nmru1=\\xd800x\nmru2=B\nmru3=a\\xfeff b\n"); },
     {QString(QChar(0xD800)) + "x", "B", QString("a") + QChar(0xFEFF) + " b"},
     Outcome::Kept},
    {"LongNames", [] { StoreWithGaps(LongNames()); }, LongNames(), Outcome::Squeezed},
    {"AwkwardNames", [] { StoreWithGaps(kAwkwardNames); }, kAwkwardNames, Outcome::Squeezed},
    {"LinkToFile",
     [] {
         const QString target = QFileInfo(StoreFolder()).absolutePath() + "/elsewhere.conf";
         QFile::remove(target);
         QFile file(target);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(kTwoNames);
         file.close();
         ASSERT_TRUE(QFile::link(target, StorePath()));
     },
     {"A", "B"},
     Outcome::Squeezed},
    {"Directory", [] { QDir().mkpath(StorePath() + "/inner"); }, {}, Outcome::Kept},
    {"NamedPipe", [] { ASSERT_EQ(mkfifo(qPrintable(StorePath()), 0600), 0); }, {}, Outcome::Kept},
    {"DanglingLink",
     [] { ASSERT_TRUE(QFile::link("nowhere.conf", StorePath())); },
     {},
     Outcome::Kept},
    {"LockNeverFree",
     [] {
         PutFile(kTwoNames);
         QDir().mkpath(StorePath() + ".lock");
     },
     {"A", "B"},
     Outcome::Kept},
    {"Unreadable",
     [] {
         PutFile(kTwoNames);
         QFile::setPermissions(StorePath(), {});
     },
     {},
     Outcome::Kept,
     Access::OrdinaryUser},
    {"ReadOnly",
     [] {
         PutFile(kTwoNames);
         QFile::setPermissions(StorePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         fs::permissions(StoreFolder().toStdString(),
                         fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
     },
     {"A", "B"},
     Outcome::Kept,
     Access::OrdinaryUser},
    {"DiskFull", [] { PutFile(kTwoNames); }, {"A", "B"}, Outcome::Kept, Access::FullDisk},
};

class DamagedStore : public ::testing::TestWithParam<StoreCase> {
  protected:
    void SetUp() override {
        QDir(StoreFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(StoreFolder()));
    }
    void TearDown() override { fs::permissions(StoreFolder().toStdString(), fs::perms::owner_all); }
};

// Start-up and exit through the application object, with the store accessed as the case says.
// Returns the text of the one message box shown (message 110, answered Yes).
QString RunApp(Access access, int& exitCode) {
    std::optional<OrdinaryUser> ordinary;
    std::optional<FileSizeLimit> fullDisk;
    if (access == Access::OrdinaryUser) {
        ordinary.emplace();
        if (!ordinary->Active()) {
            return "cannot switch user";
        }
    } else if (access == Access::FullDisk) {
        fullDisk.emplace(100);
    }
    const QString box = RunAndLeave(false);
    exitCode = g_app->ExitInstance();
    return box;
}

}  // namespace

// The program opens its settings file at the place QSettings gives for organisation "Afx" and
// the application's name in the native format.
TEST(SettingsStore, IsTheNativeStore) {
    EXPECT_EQ(RecentNameStore("Afx", QCoreApplication::applicationName()).FilePath(), StorePath());
}

// Each case starts and leaves the program: only message 110 is shown, nothing is written to
// standard error, the names that can be read are read, and the store is either rewritten with
// the gaps squeezed out or, when it is not understood or cannot be written, left byte for byte.
TEST_P(DamagedStore, StartsAndEndsSilentlyLosingNothing) {
    const StoreCase& c = GetParam();
    c.prepare();
    const std::map<std::string, Entry> before = FolderEntries();
    int exitCode = -1;
    StderrCapture errors;
    const QString box = RunApp(c.access, exitCode);
    const std::string errorText = Filtered(errors.Text());
    if (box == "cannot switch user") {
        GTEST_SKIP() << "running as root without the right to switch the file-system user";
    }

    EXPECT_EQ(box, "Ukončit aplikaci ? / &Ano");
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(errorText, "");
    EXPECT_EQ(g_app->RecentNames(), c.names);
    const std::map<std::string, Entry> after = FolderEntries();
    if (c.outcome == Outcome::Kept) {
        EXPECT_TRUE(after == before) << "the store's folder changed";

    } else {
        EXPECT_EQ(StoredNames(), Padded(c.names));
        ASSERT_EQ(after.size(), before.size()) << "files left beside the store";
        for (const auto& [name, entry] : before) {
            EXPECT_EQ(after.at(name).type, entry.type) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StoreCase>& info) {
                             return std::string(info.param.name);
                         });
