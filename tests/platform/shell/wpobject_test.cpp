/*
 * Creates program objects with WinCreateObject and checks the launcher files this puts on the
 * sandbox's desktop. Line picks the value of one entry out of such a file, and ExecArguments
 * undoes the escaping of an Exec value, so that a test can compare the result with the plain host
 * path. The setup string carries the program's data; the file takes its name from the object id
 * or, without one, from the title.
 */
#include "platform/wpobject.h"
#include "tests/support/sandbox.h"

#include <climits>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The search includes the newline before the key, so a key is found only at the start of a line,
// and never on the first. The 2 skips that newline and the equals sign.
std::string Line(const std::string& text, const std::string& key) {
    size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "<missing>";
    at += key.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
}

// Reads an Exec value back as a launcher does: string escapes, then field
// codes (only %% allowed here), then the quoting rules. Empty on a fault.
std::vector<std::string> ExecArguments(const std::string& value) {
    // The order of the three passes matters. Two backslashes before a $ in the file become one in
    // the first pass, and the quoting pass then takes that one away and leaves the plain $.
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            unescaped += value[i];
            continue;
        }
        char c = value[++i];
        unescaped += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == 's' ? ' ' : c;
    }
    std::string expanded;
    for (size_t i = 0; i < unescaped.size(); ++i) {
        // The increment in the condition steps to the character after the first %, so %% adds a
        // single % below. Anything else after it, such as the f of %f, makes the whole value a
        // fault.
        if (unescaped[i] == '%' && unescaped[++i] != '%') return {};
        expanded += unescaped[i];
    }
    std::vector<std::string> args;
    for (size_t i = 0; i < expanded.size();) {
        if (expanded[i] == ' ') {
            ++i;
            continue;
        }
        if (expanded[i] != '"') return {}; // every argument is quoted by the writer
        std::string arg;
        for (++i; i < expanded.size() && expanded[i] != '"'; ++i) {
            // A backslash makes the next character an ordinary one, so an escaped quote does not
            // end the argument.
            if (expanded[i] == '\\') ++i;
            arg += expanded[i];
        }
        ++i;
        args.push_back(arg);
    }
    return args;
}

std::string SelfName() {
    char path[PATH_MAX];
    // readlink writes no terminating zero; the count it answers gives the string its length.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self(path, size_t(n));
    return self.substr(self.rfind('/') + 1);
}

TEST(WinCreateObject, ProgramObjectOfItselfStartsTheRunningExecutableInItsFolder) {
    Sandbox box;
    box.MakeDir(box.Host('C', "APPS"));
    // The program is named like the running test but placed in APPS, where no such file exists.
    // Exec must then hold the host path of the running executable, while Path stays the folder
    // from EXENAME. The object id without its angle brackets gives the file name.
    std::string setup = "PROGTYPE=PM;EXENAME=C:\\APPS\\" + SelfName() + ".exe;OBJECTID=<DV_FILEMANAGER>";
    EXPECT_NE(WinCreateObject("WPProgram", "Dovrel", setup.c_str(), "<WP_DESKTOP>", CO_FAILIFEXISTS), NULLHANDLE);
    std::string path = box.Root() + "/home/Desktop/DV_FILEMANAGER.desktop";
    std::string text = box.ReadFile(path);
    // rfind with position 0 looks only at the very start of the text.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    EXPECT_EQ(Line(text, "Type"), "Application");
    EXPECT_EQ(Line(text, "Name"), "Dovrel");
    char self[PATH_MAX];
    self[readlink("/proc/self/exe", self, sizeof self - 1)] = '\0';
    EXPECT_EQ(ExecArguments(Line(text, "Exec")), std::vector<std::string>{self});
    EXPECT_EQ(Line(text, "Path"), box.Host('C', "APPS"));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
}

TEST(WinCreateObject, FailIfExistsLeavesTheLauncherAndReplaceRewritesIt) {
    Sandbox box;
    const char setup[] = "EXENAME=C:\\TOOL.EXE;OBJECTID=<X>";
    std::string path = box.Root() + "/home/Desktop/X.desktop";
    ASSERT_NE(WinCreateObject("WPProgram", "Tool", setup, "<WP_DESKTOP>", CO_FAILIFEXISTS), NULLHANDLE);
    // Content the function would not write itself, so it shows whether the file was left alone or
    // written anew.
    box.WriteFile(path, "edited by the user\n");
    EXPECT_EQ(WinCreateObject("WPProgram", "Tool", setup, "<WP_DESKTOP>", CO_FAILIFEXISTS), NULLHANDLE);
    EXPECT_EQ(box.ReadFile(path), "edited by the user\n");
    EXPECT_NE(WinCreateObject("WPProgram", "Tool", setup, "<WP_DESKTOP>", CO_REPLACEIFEXISTS), NULLHANDLE);
    EXPECT_EQ(Line(box.ReadFile(path), "Name"), "Tool");
}

TEST(WinCreateObject, FileNameCannotBecomeArgumentsOrFieldCodes) {
    Sandbox box;
    // Characters that mean something to a shell, to the Exec quoting or to field codes. The ;
    // stands unescaped in the setup string with no KEY= after it, and the whole name must still
    // come back as one argument.
    const std::string name = "a;b $HOME `id` %f \"q\" 'x' 50%.sh";
    box.MakeDir(box.Host('C', "DIR"));
    std::string setup = "EXENAME=C:\\DIR\\" + name + ";STARTUPDIR=C:\\DIR;";
    ASSERT_NE(WinCreateObject("WPProgram", name.c_str(), setup.c_str(), "<WP_DESKTOP>", CO_FAILIFEXISTS), NULLHANDLE);
    std::string text = box.ReadFile(box.Root() + "/home/Desktop/" + name + ".desktop");
    ASSERT_FALSE(text.empty());
    std::string host = box.Host('C', "DIR/" + name);
    EXPECT_EQ(ExecArguments(Line(text, "Exec")), std::vector<std::string>{host});
    EXPECT_EQ(Line(text, "Path"), box.Host('C', "DIR"));
}

TEST(WinCreateObject, CaretEscapesLetAValueHoldKeysAndSeparators) {
    Sandbox box;
    const std::string name = "x;STARTUPDIR=C:;EXENAME=y,=z^.txt";
    box.MakeDir(box.Host('C', "DIR"));
    // A caret makes the next character part of the value: ^; gives ; and ^^ gives a single ^.
    // Without the carets the name would bring its own STARTUPDIR and EXENAME. Only the last
    // STARTUPDIR here is a real key.
    std::string setup = "EXENAME=C:\\DIR\\x^;STARTUPDIR^=C:^;EXENAME^=y^,^=z^^.txt;STARTUPDIR=C:\\DIR;";
    ASSERT_NE(WinCreateObject("WPProgram", "t", setup.c_str(), "<WP_DESKTOP>", CO_FAILIFEXISTS), NULLHANDLE);
    std::string text = box.ReadFile(box.Root() + "/home/Desktop/t.desktop");
    EXPECT_EQ(ExecArguments(Line(text, "Exec")), std::vector<std::string>{box.Host('C', "DIR/" + name)});
    EXPECT_EQ(Line(text, "Path"), box.Host('C', "DIR"));
}

TEST(WinCreateObject, TitleBecomesASafeFileName) {
    Sandbox box;
    // There is no object id, so the title names the file. The leading dot and both slashes become
    // underscores, which keeps the file in the desktop folder and visible.
    ASSERT_NE(WinCreateObject("WPProgram", "../.hidden/x", "EXENAME=C:\\X.EXE;", "<WP_DESKTOP>", 0), NULLHANDLE);
    EXPECT_TRUE(box.Exists(box.Root() + "/home/Desktop/_._.hidden_x.desktop"));
}

TEST(WinCreateObject, DesktopFolderComesFromUserDirs) {
    Sandbox box;
    // The file must be there before the call. $HOME in it stands for the sandbox's home directory.
    box.WriteFile(box.Root() + "/home/.config/user-dirs.dirs",
                  "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    ASSERT_NE(WinCreateObject("WPProgram", "Tool", "EXENAME=C:\\T.EXE;", "<WP_DESKTOP>", 0), NULLHANDLE);
    EXPECT_TRUE(box.Exists(box.Root() + "/home/Schreibtisch/Tool.desktop"));
}

TEST(WinCreateObject, RefusesWhatItCannotMake) {
    Sandbox box;
    // Each call has one thing wrong: the class, the location, a missing EXENAME, and a drive the
    // sandbox does not have.
    EXPECT_EQ(WinCreateObject("WPFolder", "T", "EXENAME=C:\\T.EXE;", "<WP_DESKTOP>", 0), NULLHANDLE);
    EXPECT_EQ(WinCreateObject("WPProgram", "T", "EXENAME=C:\\T.EXE;", "<WP_START>", 0), NULLHANDLE);
    EXPECT_EQ(WinCreateObject("WPProgram", "T", "STARTUPDIR=C:\\;", "<WP_DESKTOP>", 0), NULLHANDLE);
    EXPECT_EQ(WinCreateObject("WPProgram", "T", "EXENAME=Q:\\T.EXE;", "<WP_DESKTOP>", 0), NULLHANDLE);
}

} // namespace
