#pragma once

// GCC 12 at -O2 and above (the Release build) warns inside libstdc++'s own copy when a
// string is built by putting a literal in front of a temporary string ("." + name + ...):
// the memcpy of the inlined std::string::insert is said to copy more than half the address
// space (-Wstringop-overflow), to overlap itself (-Wrestrict) or to reach past the string's
// short buffer (-Warray-bounds). No string can have such a size; the analysis follows a path
// the length checks of basic_string rule out. These are GCC bugs 105329, 105545 and 105651.
// Put a statement that builds a string that way between VESKAR_GCC12_STRING_COPY_BEGIN and
// VESKAR_GCC12_STRING_COPY_END: the three warnings are off for those lines only and only
// under GCC 12, so every other compiler still checks them. (Test and benchmark code has
// them off under GCC 12 as a whole: veskar_gcc12_string_warnings_off in the build.)
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define VESKAR_GCC12_STRING_COPY_BEGIN                                                                       \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wstringop-overflow\"")                   \
      _Pragma("GCC diagnostic ignored \"-Wrestrict\"") _Pragma("GCC diagnostic ignored \"-Warray-bounds\"")
#define VESKAR_GCC12_STRING_COPY_END _Pragma("GCC diagnostic pop")
#else
#define VESKAR_GCC12_STRING_COPY_BEGIN
#define VESKAR_GCC12_STRING_COPY_END
#endif
