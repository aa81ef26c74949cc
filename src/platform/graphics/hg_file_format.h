#pragma once

// Internal to the graphics model: names shared by hgsave and hgload.
namespace calvian::hg::detail {

inline constexpr const char* kHgFormat = "calvian-hg 1";
inline constexpr const char* kVarFormat = "hgformat";
inline constexpr const char* kVarTypes = "hgtypes";
inline constexpr const char* kVarTree = "hgtree";
inline constexpr const char* kVarProps = "hgprops";

// Group names of the typed and special entries (regular properties use their names).
inline constexpr const char* kAppDataPrefix = "appdata:";
inline constexpr const char* kHandlePrefix = "handle:";

}  // namespace calvian::hg::detail
