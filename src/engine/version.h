// The engine's name as interfaces show it: the xboard handshake's "myname",
// UCI's "id name" and "velkor --version" all print this one text.
#pragma once

#define VELKOR_VERSION "1.0"

inline constexpr const char* EngineName = "Velkor " VELKOR_VERSION;
inline constexpr const char* EngineAuthor = "the Velkor developers";
