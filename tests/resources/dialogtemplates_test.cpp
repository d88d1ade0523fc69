// Every dialog template of the program's resources reads and builds: its
// names are known, its controls can be made, and each sits inside its dialog.
#include "platform/ctl/dlgtemplate_p.h"
#include "platform/pmdlg.h"
#include "platform/res/resource_p.h"
#include "tests/support/sandbox.h"

#include <gtest/gtest.h>

extern const char dvResourceScript[];

namespace {

TEST(DialogTemplates, EveryTemplateOfTheProgramBuildsWithAllItsControls) {
    Sandbox box;
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    ASSERT_EQ(PlatformLoadResources(dvResourceScript), 0u);
    for (const ResourceNode& node : ResourceStatements()) {
        if (node.keyword != "DLGTEMPLATE") continue;
        bool ok = false;
        // The id may be a symbol rather than a number; ok turns false when it has no value. A
        // statement without arguments makes at(0) throw, which also fails the test.
        ULONG id = (ULONG)ResourceValue(node.args.at(0), &ok);
        ASSERT_TRUE(ok) << "line " << node.line;
        DlgTemplate t;
        ASSERT_TRUE(DlgReadTemplate(id, &t)) << "template " << id;
        for (const DlgItemTemplate& item : t.items) {
            EXPECT_GE(item.x, 0) << "template " << id << " control " << item.id;
            EXPECT_GE(item.y, 0) << "template " << id << " control " << item.id;
            // A control may touch the edge: with x 10 and cx 50 the dialog needs a width of 60 or
            // more.
            EXPECT_LE(item.x + item.cx, t.cx) << "template " << id << " control " << item.id;
            EXPECT_LE(item.y + item.cy, t.cy) << "template " << id << " control " << item.id;
        }
        HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, 0, id, nullptr);
        ASSERT_NE(dlg, 0u) << "template " << id;
        size_t made = 0;
        // Walks the dialog's direct children from the topmost through each next sibling until 0. A
        // control that could not be made, or one too many, makes the count differ from the
        // template's.
        for (HWND c = WinQueryWindow(dlg, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) ++made;
        EXPECT_EQ(made, t.items.size()) << "template " << id;
        WinDestroyWindow(dlg);
    }
}

} // namespace
