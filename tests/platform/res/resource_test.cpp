// The resource script parser: statements, blocks, defines and faults.
#include "platform/pmmenu.h"
#include "platform/res/resource_p.h"

#include <gtest/gtest.h>

namespace {

// One top-level statement as keyword(arg,arg){children} for compact checks;
// strings are quoted, expressions as the parser joined them.
std::string Show(const ResourceNode& n) {
    // An entry without a keyword has n.keyword empty and shows as its arguments alone, for example
    // (VK_F5,4008,VIRTUALKEY,SHIFT).
    std::string s = n.keyword + "(";
    for (size_t i = 0; i < n.args.size(); ++i) {
        if (i) s += ",";
        // The quotes tell the string "4000" from the number 4000. Characters of a string are
        // copied as they are, so an escape the parser resolved shows as the character it stands
        // for.
        s += n.args[i].isString ? "\"" + n.args[i].text + "\"" : n.args[i].text;
    }
    s += ")";
    // An empty block and no block at all show alike; a case that must tell them apart needs
    // another check.
    if (!n.children.empty()) {
        s += "{";
        for (const ResourceNode& c : n.children) s += Show(c) + ";";
        s += "}";
    }
    return s;
}

// Callers check the result of the load first: after a refused script the list is still that of the
// load before.
std::string ShowAll() {
    std::string s;
    for (const ResourceNode& n : ResourceStatements()) s += Show(n) + "\n";
    return s;
}

struct ParseCase {
    const char* name;
    const char* script;
    const char* expected;
};

// A line ending in a comma or an operator goes on in the next one: "WS_VISIBLE |" and "WS_TABSTOP"
// become the one argument WS_VISIBLE | WS_TABSTOP. Blanks between plain words separate arguments
// instead, so MENU 3 LOADONCALL MOVEABLE has three.
const ParseCase kParseCases[] = {
    {"NestedBraces", "MENU 1\n{\n  SUBMENU \"~File\", 10\n  {\n    MENUITEM \"~Copy\", 11\n  }\n}\n",
     "MENU(1){SUBMENU(\"~File\",10){MENUITEM(\"~Copy\",11);};}\n"},
    {"BeginEndAndSameLineBlock", "MENU 1 BEGIN\n SUBMENU \"a\", 2 { MENUITEM \"b\", 3 }\nEND\n",
     "MENU(1){SUBMENU(\"a\",2){MENUITEM(\"b\",3);};}\n"},
    {"EntriesWithoutKeyword", "ACCELTABLE 5\n{\n \"c\", 4001, CHAR, CONTROL\n VK_F5, 4008, VIRTUALKEY, SHIFT\n}\n",
     "ACCELTABLE(5){(\"c\",4001,CHAR,CONTROL);(VK_F5,4008,VIRTUALKEY,SHIFT);}\n"},
    {"BlankSeparatedArguments", "POINTER 150 \"edit-delete\"\nMENU 3 LOADONCALL MOVEABLE\n",
     "POINTER(150,\"edit-delete\")\nMENU(3,LOADONCALL,MOVEABLE)\n"},
    {"LineEndingInCommaOrOperatorGoesOn", "CONTROL \"t\", 5,\n  10, WS_VISIBLE |\n  WS_TABSTOP\nMENUITEM SEPARATOR\n",
     "CONTROL(\"t\",5,10,WS_VISIBLE | WS_TABSTOP)\nMENUITEM(SEPARATOR)\n"},
    {"CommentsAndGuards",
     "#ifndef X_H\n#define X_H\n#pragma once\n// line\nMENU /* inline */ 7 /* two\nlines */\n#endif\n", "MENU(7)\n"},
    {"StringEscapes", "STRING \"a\\tb\\n\\\"q\\\" \\\\\"\n", "STRING(\"a\tb\n\"q\" \\\")\n"},
    {"LowerCaseKeywordUpperCased", "menuitem \"x\", 1\n", "MENUITEM(\"x\",1)\n"},
};

// googletest finds this through the parameter's type and prints the name; without it a failing
// case would be shown as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, BuildsStatementTree) {
    ASSERT_EQ(PlatformLoadResources(GetParam().script), 0u);
    EXPECT_EQ(ShowAll(), GetParam().expected);
}

// The case name becomes part of the test name, so names within a table must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Resource, ParseTable, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    const char* script;
    ULONG line;
};

const FaultCase kFaultCases[] = {
    {"UnclosedBlockAtItsOpening", "MENU 1\n{\n MENUITEM \"a\", 1\n", 2},
    {"CloseWithoutOpen", "MENU 1\n}\n", 2},
    {"UnterminatedString", "MENU 1\n{\n MENUITEM \"abc, 1\n}\n", 3},
    {"StrayComma", "MENU 1\n{\n , 4\n}\n", 3},
    {"TrailingCommaAtEnd", "MENU 1\n{\n MENUITEM \"a\",\n}\n", 3},
    {"BlockWithoutStatement", "\n{\n}\n", 2},
    {"UnknownCharacter", "MENU 1 @\n", 1},
    {"ConditionalDirective", "#define A 1\n#if A\nMENU 1\n#endif\n", 2},
    {"RedefinedWithOtherValue", "#define A 1\n#define A 1\n#define A 2\n", 3},
    {"UnclosedComment", "MENU 1\n/* never\nclosed\n", 2},
    {"UnclosedParenthesis", "MENU (1 | 2\n", 1},
    {"UnknownEscape", "MENU \"\\q\"\n", 1},
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FaultTable : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTable, AnswersLineOfFirstBadStatement) {
    EXPECT_EQ(PlatformLoadResources(GetParam().script), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Resource, FaultTable, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Resource, FailedLoadKeepsPreviousScript) {
    ASSERT_EQ(PlatformLoadResources("MENU 1\n"), 0u);
    EXPECT_EQ(PlatformLoadResources("MENU 2\n{\n"), 2u);
    EXPECT_NE(ResourceFind("MENU", 1), nullptr);
}

// Scripts nested far past the parser's limit: each is refused at the line
// where it goes too deep instead of running the parser off its stack.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(Resource, NestingFortyThousandDeepIsAFaultNotACrash) {
    const int deep = 40000;
    struct {
        const char* what;
        std::string script;
        ULONG line;
    } cases[] = {
        {"braces", "MENU 1\n" + Repeat("{\n", deep) + Repeat("}\n", deep), 66},
        {"submenus", "MENU 1\n" + Repeat("SUBMENU \"s\", 2\nBEGIN\n", deep) + Repeat("END\n", deep), 131},
        {"parentheses", "MENU " + Repeat("(", deep) + "1" + Repeat(")", deep) + "\n", 1},
        {"unary minus", "MENU " + Repeat("-", deep) + "1\n", 1},
        {"a define's unary minus", "#define DEEP " + Repeat("~", deep) + "1\nMENU DEEP\n", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(PlatformLoadResources(c.script.c_str()), c.line) << c.what;
    // Sixty signs stay within the limit, which shows that the refusal above comes from the depth
    // and not from repeated signs as such.
    EXPECT_EQ(PlatformLoadResources(("MENU " + Repeat("-", 60) + "1\n").c_str()), 0u);
}

TEST(Resource, DefinesThatUseLaterDefinesNestAtMostTheLimit) {
    // D0 uses D1, which uses D2, ...: each stands before the one it needs.
    std::string script;
    // Dn stands on line n + 1, so the answer 33 means the define of D32. D99 uses D100, which is
    // defined last, so the chain does end and its depth is the only fault.
    for (int i = 0; i < 100; ++i) script += "#define D" + std::to_string(i) + " (D" + std::to_string(i + 1) + " + 1)\n";
    script += "#define D100 1\nMENU D0\n";
    // Each define and its parentheses are two levels: D32 passes the limit.
    EXPECT_EQ(PlatformLoadResources(script.c_str()), 33u);
}

TEST(Resource, EachDefineIsWorkedOutOnce) {
    // Every define uses the one before twice: worked out at each use, the
    // last would take two to the power of 40 steps.
    std::string script = "#define X0 1\n";
    // Each value is twice the one before, so Xn is 2 to the power of n: X1 is 2, X30 is
    // 1073741824.
    for (int i = 1; i <= 40; ++i)
        script +=
            "#define X" + std::to_string(i) + " (X" + std::to_string(i - 1) + " + X" + std::to_string(i - 1) + ")\n";
    script += "MENU X30\n";
    ASSERT_EQ(PlatformLoadResources(script.c_str()), 0u);
    EXPECT_NE(ResourceFind("MENU", 1u << 30), nullptr);
    bool ok = false;
    // X31 is 2 to the power of 31, which in 32 bits is the lowest LONG. X40 has no bit left within
    // 32 and counts as 0, so X40 + 1 gives 1.
    EXPECT_EQ(ResourceValue(ResourceArg{false, "X31"}, &ok), (LONG)0x80000000u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ResourceValue(ResourceArg{false, "X40 + 1"}, &ok), 1);
}

struct ValueCase {
    const char* expr;
    LONG value;
};

// With ID_BASE 4000 and ID_STEP 10, ID_BASE+ID_STEP-1 is 4009, and (ID_BASE | 1) + 2 is 4001 + 2 =
// 4003. These names exist only after the test has loaded its defines.
const ValueCase kValueCases[] = {
    {"ID_BASE + 1", 4001},
    {"ID_BASE+ID_STEP-1", 4009},
    {"MIS_TEXT | MIA_CHECKED", (LONG)(MIS_TEXT | MIA_CHECKED)},
    {"ID_BASE - 1", 3999}, // binary minus, not a second argument
    {"-1", -1},
    {"0x8004", 32772},
    {"(ID_BASE | 1) + 2", 4003},
    {"ID_CHAINED", 4010},
    {"VK_F5", VK_F5},
    {"1L", 1},
    {"~MIA_CHECKED | 0", (LONG) ~(ULONG)MIA_CHECKED},
};

TEST(Resource, EvaluatesExpressionsWithDefines) {
    ASSERT_EQ(PlatformLoadResources("#define ID_BASE 4000\n#define ID_STEP 10 // ten\n"
                                    "#define ID_CHAINED (ID_BASE + ID_STEP)\n"),
              0u);
    for (const ValueCase& c : kValueCases) {
        ResourceArg arg{false, c.expr};
        // Starts as the opposite of what is expected, so the call itself has to set it.
        bool ok = false;
        EXPECT_EQ(ResourceValue(arg, &ok), c.value) << c.expr;
        EXPECT_TRUE(ok) << c.expr;
    }
}

TEST(Resource, UnknownNamesAndStringsAreNotValues) {
    // A define that names itself or has no value loads without a fault; it fails only when its
    // value is asked for.
    ASSERT_EQ(PlatformLoadResources("#define SELF SELF\n#define EMPTY\n"), 0u);
    for (ResourceArg arg : {ResourceArg{false, "NOT_DEFINED"}, ResourceArg{false, "SELF"}, ResourceArg{false, "EMPTY"},
                            ResourceArg{true, "4000"}, ResourceArg{false, "12abc"}, ResourceArg{false, "1 +"}}) {
        bool ok = true;
        // A failure answers 0 as well, so the value alone cannot be told from a real 0; ok makes
        // the difference.
        EXPECT_EQ(ResourceValue(arg, &ok), 0) << arg.text;
        EXPECT_FALSE(ok) << arg.text;
    }
}

TEST(Resource, DefinesUsedInStatementArguments) {
    ASSERT_EQ(PlatformLoadResources("#define IDM_ONE 4000\nMENU IDM_ONE + 1\nMENU 12\n"), 0u);
    const ResourceNode* menu = ResourceFind("MENU", 4001);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->line, 2);
    EXPECT_EQ(ResourceFind("MENU", 4000), nullptr);
    // There is a statement with id 12, but its keyword is MENU: keyword and id must both match.
    EXPECT_EQ(ResourceFind("ACCELTABLE", 12), nullptr);
}

TEST(Resource, AddedNamesAreKnown) {
    const ResourceName names[] = {{"XS_FANCY", 0x40}};
    // The names are added before the load, so finding XS_FANCY afterwards shows that a load keeps
    // them. 0x40 | 1 is 0x41.
    ResourceAddNames(names, 1);
    ASSERT_EQ(PlatformLoadResources(""), 0u);
    bool ok = false;
    EXPECT_EQ(ResourceValue(ResourceArg{false, "XS_FANCY | 1"}, &ok), 0x41);
    EXPECT_TRUE(ok);
}

} // namespace
