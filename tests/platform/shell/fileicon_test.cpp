// File icons: one shared handle per kind of file, private handles of their
// own, nothing for a path that cannot be resolved.
#include "platform/fileicon.h"
#include "platform/win/pointer_p.h"
#include "platform/win/window_p.h"
#include "tests/support/sandbox.h"

#include <QIcon>
#include <gtest/gtest.h>

TEST(WinLoadFileIcon, SharesOneHandlePerKindAndGivesPrivateOnesApart) {
    Sandbox box("C");
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    box.WriteFile(box.Host('C', "B.TXT"), "b");
    box.WriteFile(box.Host('C', "C.PNG"), "");
    box.MakeDir(box.Host('C', "DIR"));
    HAB hab = WinInitialize(0);

    HPOINTER a = WinLoadFileIcon("C:\\A.TXT", FALSE);
    EXPECT_NE(a, 0u);
    EXPECT_EQ(WinLoadFileIcon("C:\\B.TXT", FALSE), a);
    EXPECT_NE(WinLoadFileIcon("C:\\C.PNG", FALSE), a);
    EXPECT_NE(WinLoadFileIcon("C:\\DIR", FALSE), a);
    HPOINTER own = WinLoadFileIcon("C:\\A.TXT", TRUE);
    EXPECT_NE(own, a);
    EXPECT_FALSE(CoreIconOf(own).isNull());
    EXPECT_TRUE(WinDestroyPointer(own));
    EXPECT_EQ(WinLoadFileIcon("Q:\\NOWHERE.TXT", FALSE), 0u);
    WinTerminate(hab);
}

// A directory shows the theme's folder, even one whose name looks like a
// file's; a file does not.
TEST(WinLoadFileIcon, DirectoriesGetTheFolderIcon) {
    Sandbox box("C");
    box.MakeDir(box.Host('C', "DIR"));
    box.MakeDir(box.Host('C', "PICS.PNG"));
    box.WriteFile(box.Host('C', "A.TXT"), "a");
    HAB hab = WinInitialize(0);
    CoreUseDesktopIconTheme();
    if (!QIcon::hasThemeIcon("folder")) GTEST_SKIP() << "no icon theme with a folder icon is installed";
    auto isFolder = [](PCSZ path) {
        const QString name = CoreIconOf(WinLoadFileIcon(path, FALSE)).name();
        return name == "folder" || name == "inode-directory";
    };
    EXPECT_TRUE(isFolder("C:\\DIR"));
    EXPECT_TRUE(isFolder("C:\\PICS.PNG"));
    EXPECT_FALSE(isFolder("C:\\A.TXT"));
    WinTerminate(hab);
}
