// The resource script: tokenizer, statement parser and expression evaluator.
//
// A statement is an optional keyword and its arguments on one line; a line
// that ends in a comma or an operator goes on on the next. A block ({ } or
// BEGIN/END) after a statement, on its line or the next, holds its children.
// #define lines name values; the other preprocessor lines a header carries
// (#pragma, #include, include guards) are skipped. Blocks, parentheses,
// unary operators and defines that use defines nest at most kMaxNesting
// deep, so that no script can run the parser off its stack; each define is
// worked out once, when the script loads.
#include "platform/res/resource_p.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <strings.h>

namespace {

const int kMaxNesting = 64;

enum class Tok { Name, Number, String, Punct, End };

struct Token {
    Tok kind = Tok::End;
    std::string text; // names and numbers as written, strings unescaped, the punctuation character
    int line = 0;
};

struct Define {
    std::string text; // the value as written
    int line = 0;
};

struct Script {
    std::vector<ResourceNode> statements;
    std::map<std::string, Define> defines;
    // Each define's value, worked out once as the script loads; none for a
    // define that is no number (a string, an unknown name, itself).
    std::map<std::string, std::optional<LONG>> values;
    std::set<std::string> resolving; // the defines being worked out
    int tooDeepLine = 0;             // a define nested deeper than kMaxNesting
};

Script& TheScript() {
    static Script script;
    return script;
}

// The names and statement checks the layer's folders add at start.
std::map<std::string, LONG>& KnownNames() {
    static std::map<std::string, LONG> names;
    return names;
}

std::multimap<std::string, ResourceCheck>& Checks() {
    static std::multimap<std::string, ResourceCheck> checks;
    return checks;
}

bool IsNameStart(char c) { return std::isalpha((unsigned char)c) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

// Turns script text into tokens; directives are handed to the script as they
// are met. `badLine` is set at the first fault.
class Lexer {
public:
    Lexer(const char* text, Script& script) : p_(text), script_(script) {}

    bool Run(std::vector<Token>* out, int* badLine) {
        bool lineStart = true;
        while (*p_) {
            char c = *p_;
            if (c == '\n') {
                ++line_, ++p_, lineStart = true;
            } else if (std::isspace((unsigned char)c)) {
                ++p_;
            } else if (c == '/' && p_[1] == '/') {
                SkipLine();
            } else if (c == '/' && p_[1] == '*') {
                if (!SkipBlockComment()) return Fail(badLine);
            } else if (c == '#' && lineStart) {
                if (!Directive()) return Fail(badLine);
            } else {
                lineStart = false;
                Token t;
                if (!Next(&t)) return Fail(badLine);
                out->push_back(std::move(t));
            }
        }
        return true;
    }

private:
    bool Fail(int* badLine) {
        *badLine = failLine_ ? failLine_ : line_;
        return false;
    }

    void SkipLine() {
        while (*p_ && *p_ != '\n') ++p_;
    }

    bool SkipBlockComment() {
        failLine_ = line_;
        for (p_ += 2; *p_; ++p_) {
            if (*p_ == '\n') ++line_;
            if (p_[0] == '*' && p_[1] == '/') {
                p_ += 2;
                failLine_ = 0;
                return true;
            }
        }
        return false;
    }

    // The rest of the line without its comments, trimmed.
    std::string RestOfLine() {
        std::string s;
        while (*p_ && *p_ != '\n') {
            if (p_[0] == '/' && p_[1] == '/') {
                SkipLine();
                break;
            }
            if (p_[0] == '/' && p_[1] == '*') {
                const char* end = std::strstr(p_ + 2, "*/");
                if (!end || std::find(p_, end, '\n') != end) break; // a comment running on: not a value
                p_ = end + 2;
                s += ' ';
                continue;
            }
            s += *p_++;
        }
        size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    }

    bool Directive() {
        ++p_;
        while (*p_ == ' ' || *p_ == '\t') ++p_;
        std::string word;
        while (IsNameChar(*p_)) word += *p_++;
        if (word == "define") {
            while (*p_ == ' ' || *p_ == '\t') ++p_;
            std::string name;
            while (IsNameChar(*p_)) name += *p_++;
            if (name.empty() || !IsNameStart(name[0])) return false;
            int line = line_;
            std::string value = RestOfLine();
            auto [it, added] = script_.defines.emplace(name, Define{value, line});
            return added || it->second.text == value; // a name given two values is a fault
        }
        if (word == "pragma" || word == "include" || word == "ifndef" || word == "ifdef" || word == "endif") {
            SkipLine();
            return true;
        }
        return false; // conditionals and the rest would change what the script says
    }

    bool Next(Token* t) {
        t->line = line_;
        char c = *p_;
        if (IsNameStart(c)) {
            t->kind = Tok::Name;
            while (IsNameChar(*p_)) t->text += *p_++;
            return true;
        }
        if (std::isdigit((unsigned char)c)) {
            t->kind = Tok::Number;
            while (IsNameChar(*p_)) t->text += *p_++;
            return true;
        }
        if (c == '"') return String(t);
        if (std::strchr(",{}|+-~()", c)) {
            t->kind = Tok::Punct;
            t->text = std::string(1, *p_++);
            return true;
        }
        return false;
    }

    bool String(Token* t) {
        t->kind = Tok::String;
        for (++p_; *p_ != '"'; ++p_) {
            if (!*p_ || *p_ == '\n') return false;
            if (*p_ != '\\') {
                t->text += *p_;
                continue;
            }
            switch (*++p_) {
            case 't': t->text += '\t'; break;
            case 'n': t->text += '\n'; break;
            case '"': t->text += '"'; break;
            case '\\': t->text += '\\'; break;
            default: return false;
            }
        }
        ++p_;
        return true;
    }

    const char* p_;
    Script& script_;
    int line_ = 1;
    int failLine_ = 0;
};

bool IsPunct(const Token& t, char c) { return t.kind == Tok::Punct && t.text[0] == c; }
bool IsWord(const Token& t, const char* word) { return t.kind == Tok::Name && strcasecmp(t.text.c_str(), word) == 0; }
bool IsOpen(const Token& t) { return IsPunct(t, '{') || IsWord(t, "BEGIN"); }
bool IsClose(const Token& t) { return IsPunct(t, '}') || IsWord(t, "END"); }
bool IsBinaryOp(const Token& t) { return IsPunct(t, '|') || IsPunct(t, '+') || IsPunct(t, '-'); }
bool IsOperandStart(const Token& t) {
    return t.kind == Tok::Name || t.kind == Tok::Number || IsPunct(t, '(') || IsPunct(t, '-') || IsPunct(t, '~');
}

// Builds statements from tokens. Each Parse* answers false at a fault with
// badLine set.
class Parser {
public:
    explicit Parser(const std::vector<Token>& tokens) : t_(tokens) {
        end_.line = tokens.empty() ? 1 : tokens.back().line;
    }

    bool Run(std::vector<ResourceNode>* out, int* badLine) {
        bad_ = badLine;
        if (!Statements(out)) return false;
        if (pos_ < t_.size()) return Fail(Peek().line); // a close without its open
        return true;
    }

private:
    const Token& Peek() const { return pos_ < t_.size() ? t_[pos_] : end_; }
    const Token& Take() { return pos_ < t_.size() ? t_[pos_++] : end_; }
    int LastLine() const { return pos_ ? t_[pos_ - 1].line : 1; }
    bool AtEnd() const { return pos_ >= t_.size(); }
    bool Fail(int line) {
        *bad_ = line;
        return false;
    }

    bool Statements(std::vector<ResourceNode>* out) {
        while (!AtEnd() && !IsClose(Peek())) {
            ResourceNode node;
            if (!Statement(&node)) return false;
            out->push_back(std::move(node));
        }
        return true;
    }

    bool Statement(ResourceNode* node) {
        const Token& first = Peek();
        node->line = first.line;
        if (first.kind == Tok::Name && !IsOpen(first)) {
            const Token* next = pos_ + 1 < t_.size() ? &t_[pos_ + 1] : nullptr;
            bool isArgument = next && (IsPunct(*next, ',') || IsBinaryOp(*next));
            if (!isArgument) {
                node->keyword = first.text;
                for (char& c : node->keyword) c = (char)std::toupper((unsigned char)c);
                Take();
            }
        }
        if (!Arguments(node)) return false;
        if (IsOpen(Peek())) {
            int openLine = Take().line;
            if (++depth_ > kMaxNesting) return Fail(openLine);
            if (!Statements(&node->children)) return false;
            if (!IsClose(Peek())) return Fail(openLine);
            Take();
            --depth_;
        }
        if (node->keyword.empty() && node->args.empty()) return Fail(node->line);
        return true;
    }

    // Arguments on the statement's line, and on the next after a comma.
    bool Arguments(ResourceNode* node) {
        int line = node->line;
        for (;;) {
            const Token& t = Peek();
            if (AtEnd() || IsOpen(t) || IsClose(t) || t.line != line) return true;
            if (node->args.empty() && node->keyword.empty() && t.kind == Tok::Punct && !IsOperandStart(t))
                return Fail(t.line);
            ResourceArg arg;
            if (!Argument(&arg)) return false;
            node->args.push_back(std::move(arg));
            line = LastLine();
            if (IsPunct(Peek(), ',')) {
                Take();
                const Token& after = Peek();
                if (AtEnd() || IsOpen(after) || IsClose(after) || IsPunct(after, ',')) return Fail(line);
                line = after.line;
            }
        }
    }

    bool Argument(ResourceArg* arg) {
        if (Peek().kind == Tok::String) {
            arg->isString = true;
            arg->text = Take().text;
            return true;
        }
        return Expression(&arg->text);
    }

    // operand (op operand)*; an operator at a line's end carries it on.
    bool Expression(std::string* text) {
        if (!Operand(text)) return false;
        while (IsBinaryOp(Peek())) {
            *text += " " + Take().text + " ";
            if (!Operand(text)) return false;
        }
        return true;
    }

    bool Operand(std::string* text) {
        const Token& t = Take();
        bool nests = IsPunct(t, '-') || IsPunct(t, '~') || IsPunct(t, '(');
        if (nests && ++depth_ > kMaxNesting) return Fail(t.line);
        bool read = NestedOperand(t, text);
        if (nests) --depth_;
        return read;
    }

    bool NestedOperand(const Token& t, std::string* text) {
        if (IsPunct(t, '-') || IsPunct(t, '~')) {
            *text += t.text;
            return Operand(text);
        }
        if (t.kind == Tok::Name || t.kind == Tok::Number) {
            if (IsOpen(t) || IsClose(t)) return Fail(t.line);
            *text += t.text;
            return true;
        }
        if (IsPunct(t, '(')) {
            *text += "(";
            if (!Expression(text)) return false;
            if (!IsPunct(Take(), ')')) return Fail(t.line);
            *text += ")";
            return true;
        }
        return Fail(t.line);
    }

    const std::vector<Token>& t_;
    size_t pos_ = 0;
    Token end_;
    int* bad_ = nullptr;
    int depth_ = 0; // blocks, parentheses and unary operators around the token
};

std::optional<LONG> Evaluate(const std::string& text, int depth, bool* tooDeep = nullptr);

// Works out a define's value while the script loads, once: a define met
// again while it is worked out names itself and has none.
std::optional<LONG> ResolveDefine(Script& s, const std::string& name, const Define& define, int depth) {
    if (depth >= kMaxNesting) {
        if (!s.tooDeepLine) s.tooDeepLine = define.line;
        return std::nullopt;
    }
    if (!s.resolving.insert(name).second) return std::nullopt;
    bool tooDeep = false;
    std::optional<LONG> value = Evaluate(define.text, depth + 1, &tooDeep);
    if (tooDeep && !s.tooDeepLine) s.tooDeepLine = define.line;
    s.resolving.erase(name);
    s.values[name] = value;
    return value;
}

std::optional<LONG> NameValue(const std::string& name, int depth) {
    Script& s = TheScript();
    if (auto v = s.values.find(name); v != s.values.end()) return v->second;
    if (auto d = s.defines.find(name); d != s.defines.end()) return ResolveDefine(s, name, d->second, depth);
    if (auto k = KnownNames().find(name); k != KnownNames().end()) return k->second;
    return std::nullopt;
}

std::optional<LONG> NumberValue(const std::string& text) {
    const char* p = text.c_str();
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) base = 16, p += 2;
    if (!*p) return std::nullopt;
    uint64_t v = 0;
    for (; *p && std::isxdigit((unsigned char)*p); ++p) {
        int digit = std::isdigit((unsigned char)*p) ? *p - '0' : std::tolower((unsigned char)*p) - 'a' + 10;
        if (digit >= base) return std::nullopt;
        v = (v * base + digit) & 0xffffffffu;
    }
    while (*p == 'L' || *p == 'l' || *p == 'U' || *p == 'u') ++p; // C suffixes as headers write them
    if (*p) return std::nullopt;
    return (LONG)(ULONG)v;
}

// Evaluates an expression of the script's own syntax: | below + and -, below
// the unary - and ~; names are the defines and the layer's known names.
class Evaluator {
public:
    Evaluator(const std::vector<Token>& tokens, int depth, bool* tooDeep)
        : t_(tokens), depth_(depth), tooDeep_(tooDeep) {}

    std::optional<LONG> Run() {
        auto v = Or();
        if (!v || pos_ != t_.size()) return std::nullopt;
        return v;
    }

private:
    const Token* Peek() const { return pos_ < t_.size() ? &t_[pos_] : nullptr; }
    bool TakeIf(char c) {
        if (!Peek() || !IsPunct(*Peek(), c)) return false;
        ++pos_;
        return true;
    }

    std::optional<LONG> Or() {
        auto v = Sum();
        while (v && TakeIf('|')) {
            auto r = Sum();
            if (!r) return std::nullopt;
            v = (LONG)((ULONG)*v | (ULONG)*r);
        }
        return v;
    }

    std::optional<LONG> Sum() {
        auto v = Unary();
        for (;;) {
            if (!v) return v;
            bool plus = TakeIf('+');
            if (!plus && !TakeIf('-')) return v;
            auto r = Unary();
            if (!r) return std::nullopt;
            v = (LONG)(plus ? (ULONG)*v + (ULONG)*r : (ULONG)*v - (ULONG)*r);
        }
    }

    std::optional<LONG> Unary() {
        if (Peek() && (IsPunct(*Peek(), '-') || IsPunct(*Peek(), '~') || IsPunct(*Peek(), '('))) {
            if (++depth_ > kMaxNesting) {
                if (tooDeep_) *tooDeep_ = true;
                return std::nullopt;
            }
            std::optional<LONG> v = NestedUnary();
            --depth_;
            return v;
        }
        const Token* t = Peek();
        if (!t) return std::nullopt;
        ++pos_;
        if (t->kind == Tok::Number) return NumberValue(t->text);
        if (t->kind == Tok::Name) return NameValue(t->text, depth_);
        return std::nullopt;
    }

    std::optional<LONG> NestedUnary() {
        if (TakeIf('-')) {
            auto v = Unary();
            return v ? std::optional<LONG>((LONG)(0u - (ULONG)*v)) : v;
        }
        if (TakeIf('~')) {
            auto v = Unary();
            return v ? std::optional<LONG>((LONG) ~(ULONG)*v) : v;
        }
        TakeIf('(');
        auto v = Or();
        if (!v || !TakeIf(')')) return std::nullopt;
        return v;
    }

    const std::vector<Token>& t_;
    size_t pos_ = 0;
    int depth_; // nesting so far, defines included
    bool* tooDeep_;
};

std::optional<LONG> Evaluate(const std::string& text, int depth, bool* tooDeep) {
    Script scratch;
    std::vector<Token> tokens;
    int bad = 0;
    if (!Lexer(text.c_str(), scratch).Run(&tokens, &bad)) return std::nullopt;
    return Evaluator(tokens, depth, tooDeep).Run();
}

// Works out every define of the loaded script, in the order they stand, so
// that a chain of defines each using the one before nests no deeper than one
// and costs its length. Answers the line of a define nested too deep, or 0.
int ResolveDefines(Script& s) {
    std::vector<std::pair<int, std::string>> order;
    for (const auto& [name, define] : s.defines) order.emplace_back(define.line, name);
    std::sort(order.begin(), order.end());
    for (const auto& entry : order) {
        const std::string& name = entry.second;
        if (!s.values.count(name)) ResolveDefine(s, name, s.defines.at(name), 0);
        if (s.tooDeepLine) return s.tooDeepLine;
    }
    return 0;
}

// Runs the checks added for each statement's keyword: 0, or the line of
// the first fault.
int CheckStatements(const std::vector<ResourceNode>& statements) {
    for (const ResourceNode& node : statements) {
        auto [first, last] = Checks().equal_range(node.keyword);
        for (auto it = first; it != last; ++it)
            if (int bad = it->second(node)) return bad;
    }
    return 0;
}

} // namespace

ULONG ResourceLoadScript(const char* script) {
    Script loaded;
    std::vector<Token> tokens;
    int bad = 0;
    if (!Lexer(script ? script : "", loaded).Run(&tokens, &bad)) return (ULONG)bad;
    if (!Parser(tokens).Run(&loaded.statements, &bad)) return (ULONG)bad;
    // The defines and the checks evaluate names with the new script's defines.
    std::swap(TheScript(), loaded);
    if (!(bad = ResolveDefines(TheScript()))) bad = CheckStatements(TheScript().statements);
    if (bad) std::swap(TheScript(), loaded);
    return (ULONG)bad;
}

LONG ResourceValue(const ResourceArg& arg, bool* ok) {
    std::optional<LONG> v;
    if (!arg.isString) v = Evaluate(arg.text, 0);
    if (ok) *ok = v.has_value();
    return v.value_or(0);
}

const std::vector<ResourceNode>& ResourceStatements() { return TheScript().statements; }

const ResourceNode* ResourceFind(const char* keyword, ULONG id) {
    for (const ResourceNode& node : TheScript().statements) {
        if (node.keyword != keyword || node.args.empty()) continue;
        bool ok = false;
        if ((ULONG)ResourceValue(node.args[0], &ok) == id && ok) return &node;
    }
    return nullptr;
}

void ResourceAddNames(const ResourceName* names, size_t count) {
    for (size_t i = 0; i < count; ++i) KnownNames()[names[i].name] = names[i].value;
}

void ResourceAddCheck(const char* keyword, ResourceCheck check) { Checks().emplace(keyword, check); }
