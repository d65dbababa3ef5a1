#include "engine/options.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "board/castling.h"
#include "engine/engine.h"
#include "eval/network.h"
#include "search/searchthreads.h"
#include "search/strength.h"
#include "search/tablebases.h"

namespace {

constexpr long long MaxHashMegabytes = 65536;

const char* const SearchChoices[] = {"Classic", "Modern", nullptr};

void SetHash(const OptionValue& value) { RequestTableMegabytes(value.number); }
void SetThreads(const OptionValue& value) { RequestSearchThreads(value.number); }
// The interface decides when to ponder (UCI's "go ponder"); the option only
// tells it that it may.
void SetPonder(const OptionValue&) {}
void SetOwnBook(const OptionValue& value) { BookEnabled = value.number != 0; }
// Chess960 under UCI: castling is written as the king taking its own rook.
void SetChess960(const OptionValue& value) {
  GameNotation = value.number ? CastlingNotation::KingTakesRook : CastlingNotation::Standard;
}
void PressClearHash(const OptionValue&) { ClearSearchResultsWhenIdle(); }
void SetSearch(const OptionValue& value) {
  RequestSearchStyle(value.number == 1 ? SearchStyle::Modern : SearchStyle::Classic);
}
void SetMultiPv(const OptionValue& value) { RequestPvLines(static_cast<int>(value.number)); }
void SetLimitStrength(const OptionValue& value) { RequestStrengthLimit(value.number != 0); }
void SetLimitedElo(const OptionValue& value) { RequestLimitedElo(static_cast<int>(value.number)); }
void SetMoveOverhead(const OptionValue& value) { SetMoveOverheadMs(value.number); }
void SetEvalFile(const OptionValue& value) { RequestNetworkFile(value.text); }
void SetSyzygyPath(const OptionValue& value) { RequestTablebasePath(value.text); }
void SetSyzygyProbeDepth(const OptionValue& value) { SetTablebaseProbeDepth(static_cast<int>(value.number)); }
void SetSyzygyFiftyMoveRule(const OptionValue& value) { SetTablebaseFiftyMoveRule(value.number != 0); }
void SetSyzygyProbeLimit(const OptionValue& value) { SetTablebaseProbeLimit(static_cast<int>(value.number)); }

long long PresentTableMegabytes() { return TableMegabytes(); }

constexpr EngineOption Check(const char* uci, const char* xboard, bool on, void (*set)(const OptionValue&)) {
  return EngineOption{{uci, xboard}, OptionType::Check, {on, on}, nullptr, 0, 1, nullptr, nullptr, false, set};
}

constexpr EngineOption Spin(const char* uci, const char* xboard, long long byDefault, long long low, long long high,
                            void (*set)(const OptionValue&)) {
  return EngineOption{{uci, xboard}, OptionType::Spin, {byDefault, byDefault}, nullptr, low, high, nullptr,
                      nullptr, false, set};
}

constexpr EngineOption Combo(const char* uci, const char* xboard, const char* const* choices,
                             void (*set)(const OptionValue&)) {
  return EngineOption{{uci, xboard}, OptionType::Combo, {0, 0}, nullptr, 0, 0, choices, nullptr, false, set};
}

constexpr EngineOption Text(const char* uci, const char* xboard, const char* byDefault,
                            void (*set)(const OptionValue&)) {
  return EngineOption{{uci, xboard}, OptionType::String, {0, 0}, nullptr, 0, 0, nullptr, byDefault, false, set};
}

constexpr EngineOption Button(const char* uci, const char* xboard, void (*set)(const OptionValue&)) {
  return EngineOption{{uci, xboard}, OptionType::Button, {0, 0}, nullptr, 0, 0, nullptr, nullptr, false, set};
}

// Under xboard the interface keeps the time its own way, and the clock rules
// stay exactly as they were without the option; UCI interfaces and servers
// expect an engine to keep a little back.
constexpr EngineOption MoveOverheadOption() {
  EngineOption overhead = Spin("Move Overhead", "Move Overhead", 10, 0, MaxMoveOverheadMs, SetMoveOverhead);
  overhead.defaults[static_cast<int>(Protocol::Xboard)] = 0;
  overhead.perSession = true;
  return overhead;
}

// Each session starts in standard chess; xboard turns Chess960 on with its
// "variant" command instead.
constexpr EngineOption Chess960Option() {
  EngineOption chess960 = Check("UCI_Chess960", nullptr, false, SetChess960);
  chess960.perSession = true;
  return chess960;
}

// The table's size as it is, or as asked for the next search.
constexpr EngineOption HashOption() {
  EngineOption hash = Spin("Hash", nullptr, 0, 1, MaxHashMegabytes, SetHash);
  hash.shownDefault = PresentTableMegabytes;
  return hash;
}

}  // namespace

// xboard gives the engine its cores and memory with commands of their own
// ("cores", "memory"), and has no use for a book switch, a ponder option or a
// table to clear: those are UCI's alone. UCI reserves the UCI_ names for the
// strength limit; xboard names them as a person reads them.
const EngineOption EngineOptions[] = {
    HashOption(),
    Spin("Threads", nullptr, 1, 1, MaxSearchThreads, SetThreads),
    Check("Ponder", nullptr, false, SetPonder),
    Check("OwnBook", nullptr, true, SetOwnBook),
    Button("Clear Hash", nullptr, PressClearHash),
    Combo("Search", "Search", SearchChoices, SetSearch),  // the first choice is the default
    Spin("MultiPV", "MultiPV", 1, 1, MaxPvLines, SetMultiPv),
    Chess960Option(),
    Check("UCI_LimitStrength", "Limit strength", false, SetLimitStrength),
    Spin("UCI_Elo", "Strength in Elo", LimitedEloDefault, LimitedEloLowest, LimitedEloHighest, SetLimitedElo),
    MoveOverheadOption(),
    // Modern's evaluation network: a file of another, or the program's own.
    Text("EvalFile", "EvalFile", BuiltInNetworkName, SetEvalFile),
    // Endgame tablebases; xboard names their folders with "egtpath".
    Text("SyzygyPath", nullptr, "", SetSyzygyPath),
    Spin("SyzygyProbeDepth", "SyzygyProbeDepth", 1, 1, 100, SetSyzygyProbeDepth),
    Check("Syzygy50MoveRule", "Syzygy50MoveRule", true, SetSyzygyFiftyMoveRule),
    Spin("SyzygyProbeLimit", "SyzygyProbeLimit", 7, 0, 7, SetSyzygyProbeLimit),
};

const int EngineOptionCount = sizeof EngineOptions / sizeof EngineOptions[0];

long long OptionDefault(const EngineOption& option, Protocol protocol) {
  return option.shownDefault ? option.shownDefault() : option.defaults[static_cast<int>(protocol)];
}

void StartSessionOptions(Protocol protocol) {
  for (const EngineOption& option : EngineOptions)
    if (option.perSession) option.set(OptionValue{OptionDefault(option, protocol), ""});
}

const EngineOption* FindOption(const char* name, Protocol protocol) {
  for (const EngineOption& option : EngineOptions) {
    const char* own = OptionName(option, protocol);
    if (!own) continue;
    if (protocol == Protocol::Uci ? strcasecmp(name, own) == 0 : std::strcmp(name, own) == 0) return &option;
  }
  return nullptr;
}

bool ReadOptionNumber(const char* text, long long low, long long high, long long& number) {
  char* end = nullptr;
  errno = 0;
  number = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && errno == 0 && number >= low && number <= high;
}

bool ReadSpinValue(const EngineOption& option, const char* text, long long& number) {
  return ReadOptionNumber(text, option.low, option.high, number);
}

int ChoiceIndex(const EngineOption& option, const char* text, Protocol protocol) {
  if (!option.choices) return -1;
  for (int i = 0; option.choices[i]; ++i) {
    const char* choice = option.choices[i];
    if (protocol == Protocol::Uci ? strcasecmp(text, choice) == 0 : std::strcmp(text, choice) == 0) return i;
  }
  return -1;
}
