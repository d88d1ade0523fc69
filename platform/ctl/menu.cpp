// The menu control (WC_MENU): a frame's menu bar (a QMenuBar inside the
// frame) or a pop-up menu (a QMenu of its own), built from a MENU statement
// of the resource script.
//
// Each menu keeps its own item model (ids, texts, styles, attributes,
// submenus); Qt only shows it. Queries are answered from the model, so two
// loads of one resource are independent and answers never depend on what Qt
// did with the texts. Items carry no Qt shortcuts: keys reach commands
// through the accelerator tables only, and the text after "\t" is shown as
// the item's key text.
#include "platform/ctl/controls_p.h"
#include "platform/ctl/menu_p.h"
#include "platform/doschars.h"
#include "platform/pmframe.h"
#include "platform/pmmenu.h"
#include "platform/res/resource_p.h"
#include "platform/win/accel_p.h"
#include "platform/win/message_p.h"
#include "platform/win/trace_p.h"
#include "platform/win/widget_p.h"
#include "platform/win/window_p.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

// The menu's own messages (MM_*): one it does not handle is traced.
const CoreMessageRange kMessages = {"menu", 0x0180, 0x01af};

struct MenuList;

struct MenuEntry {
    USHORT id = 0;
    USHORT style = MIS_TEXT;
    USHORT attr = 0;
    std::string text;                  // as the program gives it: "~" marks the mnemonic
    std::unique_ptr<MenuList> submenu; // with MIS_SUBMENU
    QAction* action = nullptr;         // what Qt shows for the entry
};

struct MenuList {
    std::vector<MenuEntry> entries;
    QMenu* qmenu = nullptr; // the Qt menu of the list; null for a menu bar's top list
};

struct MenuState {
    HWND hwnd = 0;
    MenuList top;
    QMenuBar* bar = nullptr; // a frame's menu bar
    QMenu* popup = nullptr;  // a pop-up menu
};

struct MenuCreate {
    const ResourceNode* resource;
    bool bar;
};

// ---- Item model from the resource ------------------------------------------------

bool ReadItem(const ResourceNode& node, MenuEntry* e, int* badLine);

// Reads the children of a MENU or SUBMENU statement into `list`.
bool ReadList(const ResourceNode& node, MenuList* list, int* badLine) {
    for (const ResourceNode& child : node.children) {
        MenuEntry e;
        if (!ReadItem(child, &e, badLine)) return false;
        list->entries.push_back(std::move(e));
    }
    return true;
}

// MENUITEM "text", id [, style [, attributes]], MENUITEM SEPARATOR, or
// SUBMENU "text", id [, style [, attributes]] { ... }.
bool ReadItem(const ResourceNode& node, MenuEntry* e, int* badLine) {
    *badLine = node.line;
    bool isSubmenu = node.keyword == "SUBMENU";
    if (!isSubmenu && node.keyword != "MENUITEM") return false;
    if (!isSubmenu && node.args.size() == 1 && !node.args[0].isString && node.args[0].text == "SEPARATOR") {
        e->id = (USHORT)MIT_NONE;
        e->style = MIS_SEPARATOR;
        return node.children.empty();
    }
    if (node.args.size() < 2 || node.args.size() > 4 || !node.args[0].isString) return false;
    bool ok = true;
    LONG values[3] = {0, MIS_TEXT, 0};
    for (size_t i = 1; i < node.args.size() && ok; ++i) values[i - 1] = ResourceValue(node.args[i], &ok);
    if (!ok) return false;
    e->text = node.args[0].text;
    e->id = (USHORT)values[0];
    e->style = (USHORT)values[1];
    e->attr = (USHORT)values[2];
    if (!(e->style & (MIS_BITMAP | MIS_SEPARATOR | MIS_OWNERDRAW))) e->style |= MIS_TEXT;
    if (!isSubmenu) return node.children.empty();
    e->style |= MIS_SUBMENU;
    e->submenu = std::make_unique<MenuList>();
    return ReadList(node, e->submenu.get(), badLine);
}

// ---- Finding items --------------------------------------------------------------------

struct Found {
    MenuList* list = nullptr;
    size_t index = 0;
    MenuEntry* entry() const { return &list->entries[index]; }
};

Found FindItem(MenuList& list, USHORT id, bool includeSubmenus) {
    for (size_t i = 0; i < list.entries.size(); ++i) {
        MenuEntry& e = list.entries[i];
        if (!(e.style & MIS_SEPARATOR) && e.id == id) return {&list, i};
    }
    if (!includeSubmenus) return {};
    for (MenuEntry& e : list.entries) {
        if (!e.submenu) continue;
        if (Found f = FindItem(*e.submenu, id, true); f.list) return f;
    }
    return {};
}

// Whether the item can be chosen: it and every submenu above it enabled.
bool ItemSelectable(const MenuList& list, USHORT id, bool includeSubmenus) {
    for (const MenuEntry& e : list.entries) {
        if (!(e.style & MIS_SEPARATOR) && e.id == id) return !(e.attr & MIA_DISABLED);
    }
    if (!includeSubmenus) return false;
    for (const MenuEntry& e : list.entries) {
        if (e.submenu && !(e.attr & MIA_DISABLED) && ItemSelectable(*e.submenu, id, true)) return true;
    }
    return false;
}

// ---- What Qt shows --------------------------------------------------------------------------

// "~" marks the mnemonic in PM, "&" in Qt; a literal "&" is doubled.
QString QtText(const std::string& text) {
    std::string s;
    for (char c : text) {
        if (c == '~')
            s += '&';
        else if (c == '&')
            s += "&&";
        else
            s += c;
    }
    return QString::fromLocal8Bit(s.c_str()); // as the core shows window texts
}

// Brings the action up to date with its entry. Only a marked item is
// checkable, so unmarked ones show no empty check box.
void ShowEntry(const MenuEntry& e) {
    if (!e.action) return;
    bool checked = e.attr & MIA_CHECKED;
    e.action->setText(QtText(e.text));
    e.action->setCheckable(checked);
    e.action->setChecked(checked);
    e.action->setEnabled(!(e.attr & MIA_DISABLED));
}

void PostChoice(HWND hwndMenu, const MenuEntry& e) {
    ULONG msg = (e.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
    WinPostMsg(WinQueryWindow(hwndMenu, QW_OWNER), msg, MPFROMSHORT(e.id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

QMenu* MakeQMenu(MenuState* st, MenuList& list, QWidget* parent);

MenuState* StateOf(HWND hwnd);

// The entry Qt shows as `action`, in the list or its submenus.
const MenuEntry* EntryOfAction(const MenuList& list, const QAction* action) {
    for (const MenuEntry& e : list.entries) {
        if (e.action == action) return &e;
        if (e.submenu)
            if (const MenuEntry* inner = EntryOfAction(*e.submenu, action)) return inner;
    }
    return nullptr;
}

// F1 on a highlighted item asks for that item's help, as in PM: WM_HELP
// with the item's id goes to the menu's owner, whose default processing
// hands it to the help manager. The menu stays open.
class HelpKeyFilter : public QObject {
public:
    HelpKeyFilter(HWND hwndMenu, QObject* parent) : QObject(parent), hwndMenu_(hwndMenu) {}

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1) return false;
        MenuState* st = StateOf(hwndMenu_);
        QAction* item = nullptr;
        if (auto* menu = qobject_cast<QMenu*>(watched)) item = menu->activeAction();
        if (auto* bar = qobject_cast<QMenuBar*>(watched)) item = bar->activeAction();
        const MenuEntry* entry = st && item ? EntryOfAction(st->top, item) : nullptr;
        if (entry)
            WinPostMsg(WinQueryWindow(hwndMenu_, QW_OWNER), WM_HELP, MPFROMSHORT(entry->id),
                       MPFROM2SHORT(CMDSRC_MENU, FALSE));
        return true;
    }

private:
    HWND hwndMenu_;
};

// An item was chosen in Qt. Qt toggles a checkable action itself; the mark
// stays what the model says until the program changes it.
void Chosen(HWND hwnd, USHORT id) {
    MenuState* st = StateOf(hwnd);
    Found f = st ? FindItem(st->top, id, true) : Found{};
    if (!f.list) return;
    ShowEntry(*f.entry());
    PostChoice(hwnd, *f.entry());
}

// Makes the action of entry `index` of `list`; submenus get their own QMenu.
QAction* MakeAction(MenuState* st, MenuList& list, size_t index, QWidget* parent) {
    MenuEntry& e = list.entries[index];
    if (e.style & MIS_SEPARATOR) {
        auto* sep = new QAction(parent);
        sep->setSeparator(true);
        return sep;
    }
    if (e.submenu) {
        e.action = MakeQMenu(st, *e.submenu, parent)->menuAction();
    } else {
        e.action = new QAction(parent);
        USHORT id = e.id;
        HWND hwnd = st->hwnd;
        QObject::connect(e.action, &QAction::triggered, e.action, [hwnd, id] { Chosen(hwnd, id); });
    }
    ShowEntry(e);
    return e.action;
}

QMenu* MakeQMenu(MenuState* st, MenuList& list, QWidget* parent) {
    list.qmenu = new QMenu(parent);
    list.qmenu->installEventFilter(new HelpKeyFilter(st->hwnd, list.qmenu));
    for (size_t i = 0; i < list.entries.size(); ++i) list.qmenu->addAction(MakeAction(st, list, i, list.qmenu));
    return list.qmenu;
}

QWidget* ListWidget(MenuState* st, MenuList& list) {
    if (list.qmenu) return list.qmenu;
    return st->bar;
}

// The action after position `index` of `list`, for inserting before it.
QAction* ActionAt(MenuState* st, MenuList& list, size_t index) {
    QList<QAction*> actions = ListWidget(st, list)->actions();
    return index < (size_t)actions.size() ? actions[index] : nullptr;
}

// ---- Messages ------------------------------------------------------------------------------------

MRESULT Create(HWND hwnd, const MenuCreate* create) {
    CoreWindow* w = CoreFind(hwnd);
    auto* st = new MenuState;
    st->hwnd = hwnd;
    int badLine = 0;
    if (!ReadList(*create->resource, &st->top, &badLine)) {
        delete st;
        return (MRESULT)TRUE; // refuse the window
    }
    w->control = st;
    if (create->bar) {
        st->bar = new QMenuBar(CoreParentWidget(CoreFind(w->parent)));
        st->bar->setNativeMenuBar(false); // it is the frame's own control, placed by the frame
        st->bar->installEventFilter(new HelpKeyFilter(hwnd, st->bar));
        for (size_t i = 0; i < st->top.entries.size(); ++i) st->bar->addAction(MakeAction(st, st->top, i, st->bar));
        CoreAttachWidget(w, st->bar);
    } else {
        CORE_CHECK(CoreIsGuiThread()); // pop-up menus are made by the GUI thread
        st->popup = MakeQMenu(st, st->top, nullptr);
    }
    return 0;
}

MRESULT SetItemAttr(MenuState* st, MPARAM mp1, MPARAM mp2) {
    Found f = FindItem(st->top, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    if (!f.list) return (MRESULT)FALSE;
    USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
    MenuEntry* e = f.entry();
    e->attr = (USHORT)((e->attr & ~mask) | (data & mask));
    ShowEntry(*e);
    return (MRESULT)TRUE;
}

MRESULT QueryItemAttr(MenuState* st, MPARAM mp1, MPARAM mp2) {
    Found f = FindItem(st->top, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    if (!f.list) return 0;
    return MRFROMSHORT(f.entry()->attr & SHORT1FROMMP(mp2));
}

MRESULT SetItemText(MenuState* st, MPARAM mp1, MPARAM mp2) {
    Found f = FindItem(st->top, SHORT1FROMMP(mp1), true);
    if (!f.list || !mp2) return (MRESULT)FALSE;
    f.entry()->text = (PCSZ)mp2;
    ShowEntry(*f.entry());
    return (MRESULT)TRUE;
}

// mp1 = MPFROM2SHORT(id, cchMax), mp2 = the buffer; answers the length copied.
MRESULT QueryItemText(MenuState* st, MPARAM mp1, MPARAM mp2) {
    Found f = FindItem(st->top, SHORT1FROMMP(mp1), true);
    USHORT cchMax = SHORT2FROMMP(mp1);
    if (!f.list || !mp2 || cchMax == 0) return 0;
    const std::string& text = f.entry()->text;
    size_t n = platform::FitChars(text.data(), text.size(), cchMax - 1);
    std::memcpy(mp2, text.data(), n);
    ((char*)mp2)[n] = '\0';
    return MRFROMSHORT(n);
}

MRESULT QueryItemTextLength(MenuState* st, MPARAM mp1) {
    Found f = FindItem(st->top, SHORT1FROMMP(mp1), true);
    return f.list ? MRFROMSHORT(f.entry()->text.size()) : 0;
}

// Removes the item; answers the number of items left in its list.
MRESULT DeleteItem(MenuState* st, MPARAM mp1) {
    Found f = FindItem(st->top, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    if (!f.list) return MRFROMSHORT(st->top.entries.size());
    MenuEntry* e = f.entry();
    if (e->submenu)
        delete e->submenu->qmenu; // its menu action goes with it
    else
        delete e->action;
    f.list->entries.erase(f.list->entries.begin() + (long)f.index);
    return MRFROMSHORT(f.list->entries.size());
}

// mp1 = PMENUITEM (position, style, attributes, id; no submenus), mp2 = the
// text; answers the position, or MIT_ERROR.
MRESULT InsertItem(MenuState* st, MPARAM mp1, MPARAM mp2) {
    const MENUITEM* mi = (const MENUITEM*)mp1;
    if (!mi || (mi->afStyle & MIS_SUBMENU)) return MRFROMSHORT(MIT_ERROR);
    MenuList& list = st->top;
    size_t pos =
        mi->iPosition < 0 || (size_t)mi->iPosition > list.entries.size() ? list.entries.size() : (size_t)mi->iPosition;
    MenuEntry e;
    e.id = mi->id;
    e.style = mi->afStyle;
    e.attr = mi->afAttribute;
    if (mp2 && !(e.style & MIS_SEPARATOR)) e.text = (PCSZ)mp2;
    QAction* before = ActionAt(st, list, pos);
    list.entries.insert(list.entries.begin() + (long)pos, std::move(e));
    QWidget* widget = ListWidget(st, list);
    widget->insertAction(before, MakeAction(st, list, pos, widget));
    return MRFROMSHORT(pos);
}

MRESULT Destroy(HWND hwnd, MenuState* st) {
    delete st->popup; // a bar's widget goes with the frame's
    delete st;
    CoreFind(hwnd)->control = nullptr;
    return 0;
}

MRESULT EXPENTRY MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return Create(hwnd, (const MenuCreate*)mp1);
    CoreWindow* w = CoreFind(hwnd);
    auto* st = w ? (MenuState*)w->control : nullptr;
    if (!st) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case MM_SETITEMATTR: return SetItemAttr(st, mp1, mp2);
    case MM_QUERYITEMATTR: return QueryItemAttr(st, mp1, mp2);
    case MM_SETITEMTEXT: return SetItemText(st, mp1, mp2);
    case MM_QUERYITEMTEXT: return QueryItemText(st, mp1, mp2);
    case MM_QUERYITEMTEXTLENGTH: return QueryItemTextLength(st, mp1);
    case MM_QUERYITEMCOUNT: return MRFROMSHORT(st->top.entries.size());
    case MM_ISITEMVALID: return (MRESULT)(uintptr_t)ItemSelectable(st->top, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case MM_DELETEITEM:
    case MM_REMOVEITEM: return DeleteItem(st, mp1);
    case MM_INSERTITEM: return InsertItem(st, mp1, mp2);
    case WM_DESTROY: Destroy(hwnd, st); break;
    }
    return CoreDefControlProc(kMessages, hwnd, msg, mp1, mp2);
}

MenuState* StateOf(HWND hwnd) {
    CoreWindow* w = CoreFind(hwnd);
    return w && w->cls && w->cls->proc == MenuProc ? (MenuState*)w->control : nullptr;
}

bool IsFrame(HWND hwnd) {
    char cls[8] = {};
    return WinQueryClassName(hwnd, sizeof cls, cls) > 0 && std::strcmp(cls, (const char*)WC_FRAME) == 0;
}

} // namespace

HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
    const ResourceNode* node = hmod == 0 ? ResourceFind("MENU", idMenu) : nullptr;
    if (!node || !WinIsWindow(0, hwndFrame)) return 0;
    // On a frame the menu is its menu bar; on any other window a pop-up,
    // which is a window of its own (the QMenu is a top-level window).
    MenuCreate create{node, IsFrame(hwndFrame)};
    if (create.bar)
        return WinCreateWindow(hwndFrame, WC_MENU, "", WS_VISIBLE, 0, 0, 0, 0, hwndFrame, HWND_TOP, FID_MENU, &create,
                               nullptr);
    return WinCreateWindow(HWND_OBJECT, WC_MENU, "", 0, 0, 0, 0, 0, hwndFrame, HWND_BOTTOM, FID_MENU, &create, nullptr);
}

BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem, ULONG fs) {
    MenuState* st = StateOf(hwndMenu);
    if (!st || !st->popup || !WinIsWindow(0, hwndOwner)) return FALSE;
    CORE_CHECK(CoreIsGuiThread()); // pop-up menus are shown by the GUI thread
    WinSetOwner(hwndMenu, hwndOwner);
    // The owner's window is the pop-up's transient parent, so the desktop
    // keeps the menu with it.
    CoreWindow* owner = CoreFind(hwndOwner);
    if (owner && owner->widget && owner->widget->window()->windowHandle()) {
        st->popup->winId();
        st->popup->windowHandle()->setTransientParent(owner->widget->window()->windowHandle());
    }
    // (x, y) is the menu's lower left corner in hwndParent's PM coordinates.
    POINTL pt{x, y};
    WinMapWindowPoints(hwndParent, HWND_DESKTOP, &pt, 1);
    QSize size = st->popup->sizeHint();
    LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    QPoint topLeft(pt.x, cyScreen - pt.y - size.height());
    if (QScreen* screen = QGuiApplication::screenAt(topLeft) ? QGuiApplication::screenAt(topLeft)
                                                             : QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        if (fs & PU_HCONSTRAIN) topLeft.setX(std::clamp(topLeft.x(), area.left(), area.right() - size.width()));
        if (fs & PU_VCONSTRAIN) topLeft.setY(std::clamp(topLeft.y(), area.top(), area.bottom() - size.height()));
    }
    Found f = idItem == MIT_NONE ? Found{} : FindItem(st->top, (USHORT)idItem, false);
    QAction* item = f.list ? f.entry()->action : nullptr;
    st->popup->popup(topLeft, (fs & PU_POSITIONONITEM) ? item : nullptr);
    if (item && (fs & PU_SELECTITEM)) st->popup->setActiveAction(item);
    return TRUE;
}

LONG MenuBarHeight(HWND hwndMenu, LONG cx) {
    MenuState* st = StateOf(hwndMenu);
    if (!st || !st->bar) return 0;
    int h = st->bar->heightForWidth(cx);
    return h > 0 ? h : st->bar->sizeHint().height();
}

// The mnemonic of an entry's text: the character after its first "~".
char MnemonicOf(const std::string& text) {
    size_t tilde = text.find('~');
    return tilde == std::string::npos || tilde + 1 >= text.size() ? 0 : text[tilde + 1];
}

bool MenuActivateBar(HWND hwndMenu) {
    MenuState* st = StateOf(hwndMenu);
    if (!st || !st->bar) return false;
    for (MenuEntry& e : st->top.entries) {
        if (!e.action || (e.style & MIS_SEPARATOR) || (e.attr & MIA_DISABLED)) continue;
        st->bar->setFocus(Qt::ShortcutFocusReason);
        st->bar->setActiveAction(e.action);
        return true;
    }
    return false;
}

bool MenuOpenByMnemonic(HWND hwndMenu, char ch) {
    MenuState* st = StateOf(hwndMenu);
    if (!st || !st->bar) return false;
    for (MenuEntry& e : st->top.entries) {
        char m = MnemonicOf(e.text);
        if (!m || !e.action || tolower((unsigned char)m) != tolower((unsigned char)ch)) continue;
        st->bar->setFocus(Qt::ShortcutFocusReason);
        st->bar->setActiveAction(e.action);
        return true;
    }
    return false;
}

namespace {

// Reads a MENU statement while its script loads, so that a wrong name or a
// malformed item is reported then rather than when the menu is made.
int CheckMenu(const ResourceNode& menu) {
    MenuList list;
    int badLine = 0;
    return ReadList(menu, &list, &badLine) ? 0 : badLine;
}

// An accelerator whose command is a disabled item of the frame's menu bar
// does nothing, as choosing the item would.
bool CommandDisabled(HWND hwndFrame, USHORT cmd) {
    HWND menu = WinWindowFromID(hwndFrame, FID_MENU);
    if (!menu) return false;
    return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(cmd, TRUE), MPFROMSHORT(MIA_DISABLED))) != 0;
}

} // namespace

void MenuRegister() {
    static const ResourceName names[] = {
        RESOURCE_NAME(MIS_TEXT),      RESOURCE_NAME(MIS_BITMAP),  RESOURCE_NAME(MIS_SEPARATOR),
        RESOURCE_NAME(MIS_OWNERDRAW), RESOURCE_NAME(MIS_SUBMENU), RESOURCE_NAME(MIS_SYSCOMMAND),
        RESOURCE_NAME(MIS_HELP),      RESOURCE_NAME(MIS_STATIC),  RESOURCE_NAME(MIS_BREAK),
        RESOURCE_NAME(MIA_NODISMISS), RESOURCE_NAME(MIA_FRAMED),  RESOURCE_NAME(MIA_CHECKED),
        RESOURCE_NAME(MIA_DISABLED),  RESOURCE_NAME(MIA_HILITED),
    };
    ResourceAddNames(names);
    ResourceAddCheck("MENU", CheckMenu);
    AccelSetDisabledQuery(CommandDisabled);
    WinRegisterClass(0, WC_MENU, MenuProc, 0, 0);
}
