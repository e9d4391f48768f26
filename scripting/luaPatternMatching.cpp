// The matcher follows Lua 5.2's string library step for step, so that
// scripts see the same results and messages; what it adds is the charge of
// its work (Charge). Every function here may raise a Lua error: they hold
// plain values and pointers into strings on the Lua stack only.

#include "scripting/luaPatternMatching.h"

#include "scripting/luaWorkMeter.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kEscape = '%';
// string.find treats a pattern without any of these as plain text. The closing ) is not among
// them, so find takes "a)" literally, while match raises an error for it once the a has matched.
constexpr const char* kSpecials = "^$*+?.([%-";
// Lua 5.2's limit of nested matching calls ("pattern too complex").
constexpr int kMostMatchDepth = 200;
// Lua 5.2's limit of captures in one pattern ("too many captures").
constexpr int kMostCaptures = 32;
// Stands in a capture's len, where real lengths are never negative, from its ( until its ) is
// reached.
constexpr int kCaptureUnfinished = -1;
constexpr int kCapturePosition = -2;
constexpr std::size_t kBytesPerStep = luaWorkMeter::kBytesPerStep;

// Shared by the functions of one matching call. Entries of capture below level are in use, the
// others hold no meaning; matchDepth counts the nested Match calls still allowed.
struct MatchState {
    int matchDepth;
    const char* srcInit;
    const char* srcEnd;
    const char* patternEnd;
    lua_State* L;
    int level;
    luaWorkMeter meter;
    struct {
        const char* init;
        std::ptrdiff_t len;
    } capture[kMostCaptures];
};

unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

void Charge(MatchState* ms, std::uint64_t steps)
{
    ms->meter.Charge(steps);
}

void ChargeRest(MatchState* ms)
{
    ms->meter.Settle();
}

void InitState(MatchState* ms, lua_State* L, const char* s, std::size_t ls, const char* p, std::size_t lp)
{
    ms->L = L;
    ms->matchDepth = kMostMatchDepth;
    ms->srcInit = s;
    ms->srcEnd = s + ls;
    ms->patternEnd = p + lp;
    ms->level = 0;
    ms->meter = luaWorkMeter{L};
}

// Turns the digit after % into an index, so '1' gives 0. %0 gives -1 and is refused, as is a
// capture not yet opened or still open, such as the %1 in "(a%1)".
int CheckCapture(MatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCaptureUnfinished)
        return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
    return l;
}

// Looks from the newest capture down, so that nesting closes inside out: in "((a)b)" the first )
// finds index 1, the second passes over it and finds index 0.
int CaptureToClose(MatchState* ms)
{
    int level = ms->level;
    for (level--; level >= 0; level--)
        if (ms->capture[level].len == kCaptureUnfinished)
            return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the place just past one single-character item, where a repetition sign may stand: 1
// further for "a", 2 for "%d", 5 for "[a-z]".
const char* ClassEnd(MatchState* ms, const char* p)
{
    switch (*p++) {
    case kEscape:
        if (p == ms->patternEnd)
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            p++;
        // The body runs before the test, so a ] directly after [ or [^ is a member of the set:
        // "[]]" is complete and matches a ].
        do {
            if (p == ms->patternEnd)
                luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && p < ms->patternEnd)
                p++;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

bool MatchClass(int c, int cl)
{
    int found = 0;
    switch (std::tolower(cl)) {
    case 'a': found = std::isalpha(c); break;
    case 'c': found = std::iscntrl(c); break;
    case 'd': found = std::isdigit(c); break;
    case 'g': found = std::isgraph(c); break;
    case 'l': found = std::islower(c); break;
    case 'p': found = std::ispunct(c); break;
    case 's': found = std::isspace(c); break;
    case 'u': found = std::isupper(c); break;
    case 'w': found = std::isalnum(c); break;
    case 'x': found = std::isxdigit(c); break;
    case 'z': found = c == 0; break;
    // A character that names no class stands for itself, as in "%." or "%%", and is not subject to
    // the inversion of upper-case letters below.
    default: return cl == c;
    }
    return std::islower(cl) ? found != 0 : found == 0;
}

// `p` at the "[", `ec` at the "]" of the set.
bool MatchBracketClass(int c, const char* p, const char* ec)
{
    // What a hit returns: true for "[ab]", false for "[^ab]". Running out of members returns the
    // opposite.
    bool inSet = true;
    if (*(p + 1) == '^') {
        inSet = false;
        p++;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            p++;
            if (MatchClass(c, Byte(*p)))
                return inSet;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // A - makes a range only with a character between it and the closing ]; in "[a-]" it
            // is a member itself. Moving to the range's upper end lets the loop's ++p go on past
            // it.
            p += 2;
            if (Byte(*(p - 2)) <= c && c <= Byte(*p))
                return inSet;
        } else if (Byte(*p) == c) {
            return inSet;
        }
    }
    return !inSet;
}

// At the subject's end nothing matches, not even a dot. ep must come from ClassEnd for the same p,
// as ep - 1 is taken as the ] of a set.
bool SingleMatch(MatchState* ms, const char* s, const char* p, const char* ep)
{
    if (s >= ms->srcEnd)
        return false;
    const int c = Byte(*s);
    switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Byte(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return Byte(*p) == c;
    }
}

const char* Match(MatchState* ms, const char* s, const char* p);

// p is at the two delimiters after %b. For "()" on "(a(b)c)" depth goes 1, 2, 1, 0 and the result
// points past the last ); a subject that ends earlier gives null.
const char* MatchBalance(MatchState* ms, const char* s, const char* p)
{
    if (p >= ms->patternEnd - 1)
        luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    if (s >= ms->srcEnd || *s != *p)
        return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms->srcEnd) {
        Charge(ms, 1);
        // The closing delimiter is tested first, so that with two equal ones, as in "%b''", the
        // second occurrence ends the match instead of raising the depth.
        if (*s == close) {
            if (--depth == 0)
                return s + 1;
        } else if (*s == open) {
            depth++;
        }
    }
    return nullptr;
}

// Takes as many characters as fit, then gives them back one at a time until the rest of the
// pattern matches. "a*ab" on "aaab" takes 3, fails at the b, and succeeds with 2.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    std::ptrdiff_t i = 0;
    while (SingleMatch(ms, s + i, p, ep)) {
        Charge(ms, 1);
        i++;
    }
    while (i >= 0) {
        const char* found = Match(ms, s + i, ep + 1);
        if (found)
            return found;
        i--;
    }
    return nullptr;
}

// The reverse of MaxExpand: the rest of the pattern is tried before another character is taken, so
// ".-b" on "aab" tries it at offsets 0, 1 and 2. The Match call in each round charges the work.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        const char* found = Match(ms, s, ep + 1);
        if (found != nullptr)
            return found;
        if (!SingleMatch(ms, s, p, ep))
            return nullptr;
        s++;
    }
}

// The rest of the pattern is matched inside this call, so the result is the end of the whole match
// and a failure can still withdraw the capture.
const char* StartCapture(MatchState* ms, const char* s, const char* p, int what)
{
    const int level = ms->level;
    if (level >= kMostCaptures)
        luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* found = Match(ms, s, p);
    if (found == nullptr)
        ms->level--;
    return found;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* found = Match(ms, s, p);
    // Opened again so that a shorter repetition can close it elsewhere: "(a*)ab" on "aaab" first
    // records length 3, then 2.
    if (found == nullptr)
        ms->capture[l].len = kCaptureUnfinished;
    return found;
}

const char* MatchCapture(MatchState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    const auto len = static_cast<std::size_t>(ms->capture[l].len);
    Charge(ms, len / kBytesPerStep);
    if (static_cast<std::size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// Matches the pattern from p to its end at s and returns where the match stops, or null. Plain
// items only advance s and p in the loop; captures and repetitions recurse, because they must be
// able to come back and try again. Errors aside, the function leaves through the break statements
// so that matchDepth is given back below; a return inside the loop would use up depth for good.
const char* Match(MatchState* ms, const char* s, const char* p)
{
    if (ms->matchDepth-- == 0)
        luaL_error(ms->L, "pattern too complex");
    Charge(ms, 1);
    // Tail calls of Lua's matcher are jumps back here.
    for (;;) {
        if (p == ms->patternEnd)
            break;
        if (*p == '(') {
            if (*(p + 1) == ')')
                s = StartCapture(ms, s, p + 2, kCapturePosition);
            else
                s = StartCapture(ms, s, p + 1, kCaptureUnfinished);
            break;
        }
        if (*p == ')') {
            s = EndCapture(ms, s, p + 1);
            break;
        }
        // Only as the last character is $ an anchor; elsewhere it falls through to the single
        // characters and matches itself.
        if (*p == '$' && p + 1 == ms->patternEnd) {
            s = s == ms->srcEnd ? s : nullptr;
            break;
        }
        if (*p == kEscape && *(p + 1) == 'b') {
            s = MatchBalance(ms, s, p + 2);
            if (s == nullptr)
                break;
            p += 4;
            continue;
        }
        if (*p == kEscape && *(p + 1) == 'f') {
            p += 2;
            if (*p != '[')
                luaL_error(ms->L, "missing '[' after '%%f' in pattern");
            const char* ep = ClassEnd(ms, p);
            // srcInit is the start of the whole subject: a search of "ab12" from position 4 still
            // sees the 1 before the 2.
            const char previous = s == ms->srcInit ? '\0' : *(s - 1);
            // At the subject's end Lua reads its terminating zero.
            const char current = s < ms->srcEnd ? *s : '\0';
            // Holds where the set begins, without consuming anything: "%f[%d]" in "ab12" holds at
            // the 1, after the b, but not at the 2.
            if (!MatchBracketClass(Byte(previous), p, ep - 1) && MatchBracketClass(Byte(current), p, ep - 1)) {
                p = ep;
                continue;
            }
            s = nullptr;
            break;
        }
        if (*p == kEscape && *(p + 1) >= '0' && *(p + 1) <= '9') {
            s = MatchCapture(ms, s, Byte(*(p + 1)));
            if (s == nullptr)
                break;
            p += 2;
            continue;
        }
        // A single character class with an optional repetition.
        const char* ep = ClassEnd(ms, p);
        const char suffix = ep < ms->patternEnd ? *ep : '\0';
        if (!SingleMatch(ms, s, p, ep)) {
            // These allow no occurrence at all, so the item and its sign are skipped with s
            // unmoved; + or no sign means failure.
            if (suffix == '*' || suffix == '?' || suffix == '-') {
                p = ep + 1;
                continue;
            }
            s = nullptr;
            break;
        }
        if (suffix == '?') {
            const char* found = Match(ms, s + 1, ep + 1);
            if (found != nullptr) {
                s = found;
                break;
            }
            p = ep + 1;
            continue;
        }
        if (suffix == '+') {
            s = MaxExpand(ms, s + 1, p, ep);
            break;
        }
        if (suffix == '*') {
            s = MaxExpand(ms, s, p, ep);
            break;
        }
        if (suffix == '-') {
            s = MinExpand(ms, s, p, ep);
            break;
        }
        s++;
        p = ep;
    }
    ms->matchDepth++;
    return s;
}

// Without captures, index 0 means the whole match from s to e, so "%1" in a replacement works like
// "%0" there.
void PushOneCapture(MatchState* ms, int i, const char* s, const char* e)
{
    if (i >= ms->level) {
        if (i == 0)
            lua_pushlstring(ms->L, s, static_cast<std::size_t>(e - s));
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const std::ptrdiff_t l = ms->capture[i].len;
    if (l == kCaptureUnfinished)
        luaL_error(ms->L, "unfinished capture");
    if (l == kCapturePosition)
        lua_pushinteger(ms->L, (ms->capture[i].init - ms->srcInit) + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, static_cast<std::size_t>(l));
}

int PushCaptures(MatchState* ms, const char* s, const char* e)
{
    // find passes a null s, since its two positions already tell the whole match; match, gmatch
    // and gsub get it as their single value.
    const int levels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; i++)
        PushOneCapture(ms, i, s, e);
    return levels;
}

// Whether the pattern has no special character (past embedded zeros too).
bool NoSpecials(const char* p, std::size_t lp)
{
    std::size_t upto = 0;
    do {
        if (std::strpbrk(p + upto, kSpecials))
            return false;
        upto += std::strlen(p + upto) + 1;
    } while (upto <= lp);
    return true;
}

// Lua's plain search, charging the bytes it compares.
const char* FindPlain(MatchState* ms, const char* s1, std::size_t l1, const char* s2, std::size_t l2)
{
    if (l2 == 0)
        return s1;
    if (l2 > l1)
        return nullptr;
    // memchr finds the first character, so l2 now counts only those after it and l1 the possible
    // starts: lengths 3 and 10 become 2 and 8.
    l2--;
    l1 = l1 - l2;
    const char* init = nullptr;
    while (l1 > 0 && (init = static_cast<const char*>(std::memchr(s1, *s2, l1))) != nullptr) {
        Charge(ms, 1 + static_cast<std::uint64_t>((init - s1) + l2) / kBytesPerStep);
        init++;
        if (std::memcmp(init, s2 + 1, l2) == 0)
            return init - 1;
        l1 -= static_cast<std::size_t>(init - s1);
        s1 = init;
    }
    return nullptr;
}

// Negative positions count from the end: for length 5, -1 gives 5, -5 gives 1 and -6 gives 0. The
// unsigned negation in the test cannot overflow, even for the lowest integer.
std::size_t RelativePosition(lua_Integer position, std::size_t length)
{
    if (position >= 0)
        return static_cast<std::size_t>(position);
    if (0u - static_cast<std::size_t>(position) > length)
        return 0;
    return length - static_cast<std::size_t>(-position) + 1;
}

int FindOrMatch(lua_State* L, bool find)
{
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    std::size_t init = RelativePosition(luaL_optinteger(L, 3, 1), ls);
    // One past the last character is a valid start, where an empty match can succeed; beyond that
    // the result is nil.
    if (init < 1) {
        init = 1;
    } else if (init > ls + 1) {
        lua_pushnil(L);
        return 1;
    }
    MatchState ms;
    if (find && (lua_toboolean(L, 4) || NoSpecials(p, lp))) {
        InitState(&ms, L, s, ls, p, lp);
        const char* found = FindPlain(&ms, s + init - 1, ls - init + 1, p, lp);
        ChargeRest(&ms);
        if (found) {
            lua_pushinteger(L, found - s + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(found - s + static_cast<std::ptrdiff_t>(lp)));
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    const char* s1 = s + init - 1;
    const bool anchor = *p == '^';
    if (anchor) {
        p++;
        lp--;
    }
    InitState(&ms, L, s, ls, p, lp);
    // The subject's end is tried as a start as well, so "$" on "abc" is found, at 4 with end 3; an
    // anchored pattern gets one attempt.
    do {
        ms.level = 0;
        const char* end = Match(&ms, s1, p);
        if (end != nullptr) {
            ChargeRest(&ms);
            if (find) {
                lua_pushinteger(L, s1 - s + 1);
                lua_pushinteger(L, end - s);
                return PushCaptures(&ms, nullptr, nullptr) + 2;
            }
            return PushCaptures(&ms, s1, end);
        }
    } while (s1++ < ms.srcEnd && !anchor);
    ChargeRest(&ms);
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L)
{
    return FindOrMatch(L, true);
}

int MatchFunction(lua_State* L)
{
    return FindOrMatch(L, false);
}

int NextMatch(lua_State* L)
{
    std::size_t ls = 0;
    std::size_t lp = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    MatchState ms;
    // The pattern goes in whole: a leading ^ is no anchor here and matches itself.
    InitState(&ms, L, s, ls, p, lp);
    // After an empty match at the subject's end the stored offset lies past srcEnd, so the loop is
    // skipped and the iteration ends with no values.
    for (const char* src = s + static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3))); src <= ms.srcEnd;
         src++) {
        ms.level = 0;
        const char* end = Match(&ms, src, p);
        if (end != nullptr) {
            ChargeRest(&ms);
            lua_Integer next = end - s;
            // An empty match moves on by one.
            if (end == src)
                next++;
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, src, end);
        }
    }
    ChargeRest(&ms);
    return 0;
}

int Gmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &NextMatch, 3);
    return 1;
}

// A long replacement text costs its length at every match, even where its
// items add nothing ("%0" after an empty match): it is charged as read.
void AddReplacementText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    std::size_t l = 0;
    const char* text = lua_tolstring(ms->L, 3, &l);
    Charge(ms, 1);
    for (std::size_t i = 0; i < l; i++) {
        if (i % kBytesPerStep == 0)
            Charge(ms, 1);
        if (text[i] != kEscape) {
            luaL_addchar(b, text[i]);
            continue;
        }
        i++;
        // Past the end Lua reads the text's terminating zero.
        const char next = i < l ? text[i] : '\0';
        if (!std::isdigit(Byte(next))) {
            if (next != kEscape)
                luaL_error(ms->L, "invalid use of '%c' in replacement string", kEscape);
            luaL_addchar(b, next);
        } else if (next == '0') {
            Charge(ms, static_cast<std::size_t>(e - s) / kBytesPerStep);
            luaL_addlstring(b, s, static_cast<std::size_t>(e - s));
        } else {
            PushOneCapture(ms, next - '1', s, e);
            Charge(ms, lua_rawlen(ms->L, -1) / kBytesPerStep);
            luaL_addvalue(b);
        }
    }
}

void AddReplacement(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int replacementType)
{
    lua_State* L = ms->L;
    switch (replacementType) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        AddReplacementText(ms, b, s, e);
        return;
    }
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int Gsub(lua_State* L)
{
    std::size_t srcl = 0;
    std::size_t lp = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int replacementType = lua_type(L, 3);
    // The default is never the limit that stops the loop early: at most one match starts at each
    // character and one at the end. gsub("abc", "", "-") makes 4 and gives "-a-b-c-".
    const auto most = static_cast<std::size_t>(luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl + 1)));
    const bool anchor = *p == '^';
    std::size_t n = 0;
    luaL_argcheck(L,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    if (anchor) {
        p++;
        lp--;
    }
    MatchState ms;
    InitState(&ms, L, src, srcl, p, lp);
    while (n < most) {
        ms.level = 0;
        const char* e = Match(&ms, src, p);
        if (e) {
            n++;
            // A replacement function runs Lua code: charge what was
            // matched first.
            ChargeRest(&ms);
            AddReplacement(&ms, &b, src, e, replacementType);
        }
        // An empty match would be found again at the same place, so one character is copied to
        // move on; at the end there is none and the loop stops.
        if (e && e > src)
            src = e;
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor)
            break;
    }
    ChargeRest(&ms);
    // What follows the last match, the limit or an anchored attempt is kept unchanged.
    luaL_addlstring(&b, src, static_cast<std::size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, static_cast<lua_Integer>(n));
    return 2;
}

} // namespace

void OpenPatternMatching(lua_State* L)
{
    // The string library must be open already: its table is changed in place.
    lua_getglobal(L, LUA_STRLIBNAME);
    const luaL_Reg functions[] = {
        {"find", &Find}, {"match", &MatchFunction}, {"gmatch", &Gmatch}, {"gsub", &Gsub}, {nullptr, nullptr}};
    luaL_setfuncs(L, functions, 0);
    lua_pop(L, 1);
}
