// The engine's options, each declared once: its name under each protocol,
// its type, its range and default, and what it sets in the engine core. The
// front ends print the table in their protocol's form (UCI's "option name",
// xboard's "feature option=") and set options through it (UCI's "setoption",
// xboard's "option NAME=VALUE"), so the two can never disagree on a name, a
// range or a default.
#pragma once

enum class Protocol { Uci = 0, Xboard = 1 };

enum class OptionType { Check, Spin, Combo, Button, String };

// A value as the core takes it: a check's 0 or 1, a spin's number, the index
// of a combo's choice, a string's text; nothing for a button.
struct OptionValue {
  long long number = 0;
  const char* text = "";
};

struct EngineOption {
  // By protocol (Protocol::Uci, Protocol::Xboard); nullptr where the protocol
  // does not offer the option (it has commands of its own for it, or a name
  // it reserves).
  const char* names[2];
  OptionType type;
  // By protocol: a check's 0 or 1, a spin's number, the index of a combo's
  // default choice.
  long long defaults[2];
  // A default that is the engine's present setting (the table's size):
  // printed in place of defaults; nullptr for none.
  long long (*shownDefault)();
  long long low, high;         // a spin's range
  const char* const* choices;  // a combo's, ended by nullptr
  const char* text;            // a string's default
  // The option holds for one session: each session starts at its protocol's
  // default, whatever a session before it in the same process set.
  bool perSession;
  void (*set)(const OptionValue& value);
};

// The options in the order both handshakes list them.
extern const EngineOption EngineOptions[];
extern const int EngineOptionCount;

// The option's name under the protocol; nullptr where it does not offer it.
inline const char* OptionName(const EngineOption& option, Protocol protocol) {
  return option.names[static_cast<int>(protocol)];
}
// The default the protocol's handshake announces.
long long OptionDefault(const EngineOption& option, Protocol protocol);
// The options that hold for one session go to the protocol's defaults.
void StartSessionOptions(Protocol protocol);
// The protocol's option of that name; UCI names are matched without regard to
// case. nullptr for none.
const EngineOption* FindOption(const char* name, Protocol protocol);
// The whole text a decimal number from low to high.
bool ReadOptionNumber(const char* text, long long low, long long high, long long& number);
// A spin's value: a number within the option's range.
bool ReadSpinValue(const EngineOption& option, const char* text, long long& number);
// A combo's value: the index of the choice the text names (UCI without regard
// to case); -1 for none.
int ChoiceIndex(const EngineOption& option, const char* text, Protocol protocol);
