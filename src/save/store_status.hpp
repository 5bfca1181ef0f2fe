// The codes the save store reports: how an opening went, and why a copy
// could not be read or written. Their values are part of what the store
// tells the rest of the game and the support tool, so they stay fixed.
#pragma once

namespace kelvorn::save {

// Error types of one copy.
inline constexpr int ERROR_TYPE_NONE = 0;
inline constexpr int ERROR_TYPE_READ_EOF = 1;     // the file ended while reading
inline constexpr int ERROR_TYPE_READ_IO = 2;      // an input/output error while reading
inline constexpr int ERROR_TYPE_READ_DEF = 3;     // any other read error
inline constexpr int ERROR_TYPE_WRITE_Error = 4;  // a write failed
inline constexpr int ERROR_TYPE_NOTFOUND = 5;     // missing file, or an empty local store

// Read status of an opening.
inline constexpr int READ_SUCCESS = 0;      // both copies read
inline constexpr int READ_FAILURE = 1;      // neither copy readable
inline constexpr int READ_PRIM_ONLY = 2;    // only the primary file read
inline constexpr int READ_SECO_ONLY = 3;    // only the secondary copy read
inline constexpr int READ_INITIALIZE = 4;   // a new record was set up
inline constexpr int READ_OLD_RESERVE = 5;  // data was taken over from older storage

const char* readStatusName(int status);
const char* errorTypeName(int errorType);

}  // namespace kelvorn::save
