#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>
#include <utility>
#include <vector>

#include "support/TemporarySettings.h"
#include "ui/UserSettings.h"

namespace varnok {
namespace {

using testing::TemporarySettings;

QString settingsFile(const TemporarySettings& folder) {
    return folder.path() + QStringLiteral("/VarnokLVP/VarnokLVP.conf");
}

TEST(UserSettings, StartWithNoFolderAndKeepOneBetweenStarts) {
    const TemporarySettings folder;
    EXPECT_EQ(UserSettings().lastFolder(), QString());

    UserSettings().setLastFolder(QStringLiteral("/home/élise/projets, carte 2"));
    EXPECT_TRUE(QFile::exists(settingsFile(folder))) << "not in the configuration folder";
    EXPECT_EQ(UserSettings().lastFolder(), QStringLiteral("/home/élise/projets, carte 2"));
}

TEST(UserSettings, DamagedFileGivesTheDefaults) {
    for (const QByteArray& damaged :
         {QByteArray("\x00\xff[[[=\n\n=\x01", 10), QByteArray("[OpenDialog]\nlastFolder=a, b\n"),
          QByteArray("[OpenDialog]\nlastFolder=@Variant(\\0\\0\\0\\x7f)\n")}) {
        // Written before any settings object reads the folder: QSettings caches a file it has
        // read and may miss a rewrite of it within the same timestamp.
        const TemporarySettings folder;
        ASSERT_TRUE(QDir().mkpath(folder.path() + QStringLiteral("/VarnokLVP")));
        QFile file(settingsFile(folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();

        EXPECT_EQ(UserSettings().lastFolder(), QString()) << damaged.toStdString();
        UserSettings().setLastFolder(QStringLiteral("/srv"));
        EXPECT_EQ(UserSettings().lastFolder(), QStringLiteral("/srv")) << "a damaged file stays";
    }
}

// A base that no port can have is a damaged file too: it gives no kept port, never one whose
// every access would be refused as outside its registers.
TEST(UserSettings, KeepsAPortByABaseAPortCanHave) {
    const std::vector<std::pair<QString, std::string>> kept{{"0xD010", "parport1 (0xD010)"},
                                                            {"53264", "parport1 (0xD010)"},
                                                            {"0x0378", "LPT1 (0x0378)"},
                                                            {"0xFFFC", "parport1 (0xFFFC)"},
                                                            {"0x0379", ""},
                                                            {"0xFFFE", ""},
                                                            {"0x10000", ""},
                                                            {"0", ""},
                                                            {"-888", ""},
                                                            {"LPT1", ""}};
    for (const auto& [base, port] : kept) {
        const TemporarySettings folder;
        ASSERT_TRUE(QDir().mkpath(folder.path() + QStringLiteral("/VarnokLVP")));
        QFile file(settingsFile(folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Port]\nname=parport1\nbase=" + base.toUtf8() + "\n");
        file.close();

        const std::optional<PortChoice> read = UserSettings().port();
        EXPECT_EQ(read ? read->description() : std::string(), port) << base.toStdString();
    }
}

// The kept port follows the kernel's name for its base; another port leaves it as it is.
TEST(UserSettings, TheKeptPortTakesTheKernelsNewNameForItsBase) {
    const TemporarySettings folder;
    UserSettings().setPort({"parport1", {0xD010, 0xD012}, {}});
    UserSettings().renamePort({"parport0", {0xE800, 0xE802}, {}});
    EXPECT_EQ(UserSettings().port()->description(), "parport1 (0xD010)");
    UserSettings().renamePort({"parport0", {0xD010, 0xD012}, {}});
    EXPECT_EQ(UserSettings().port()->description(), "parport0 (0xD010)");
}

TEST(UserSettings, UnwritableFolderLosesTheChangeWithoutError) {
    const TemporarySettings folder;
    QFile blocker(folder.path() + QStringLiteral("/VarnokLVP"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();

    UserSettings().setLastFolder(QStringLiteral("/tmp"));
    EXPECT_EQ(UserSettings().lastFolder(), QString());
}

}  // namespace
}  // namespace varnok
