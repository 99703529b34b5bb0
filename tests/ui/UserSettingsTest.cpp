#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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
