// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Posted by a file object when its attributes are set.
inline constexpr const char* kQUCMediaObjectAttributesDidChangeNotification =
    "QUCMediaObjectAttributesDidChangeNotification";

// Type identifiers of the file-system source's groups.
inline constexpr const char* kQUCFileSystemRootGroupType = "com.quendra.FileSystem";
inline constexpr const char* kQUCFileSystemFolderGroupType = "com.quendra.FileSystem.FolderGroup";
inline constexpr const char* kQUCFileSystemSearchResultsType = "com.quendra.FileSystem.SearchResults";

// The attribute of a file's creation date.
inline constexpr const char* kQUCMediaObjectCreatedDateAttribute = "createdDate";

}  // namespace mixlo
