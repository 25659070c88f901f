// The file operation engine: copying, moving and deleting files and whole folder trees,
// synchronously, on the user-interface thread. Nothing here shows a window: the commands that
// call it own the questions, the messages and the tree updates.
//
// Paths are absolute device paths without a trailing "\"; every path built here fits a buffer of
// 260 characters, and an entry whose path would not fit is left out of the walk.
#pragma once

#include "ce.h"

// The error code of the last single-file copy attempt of CopyItem, 0 when it succeeded.
// ERROR_FILE_EXISTS (80): the target existed and was replaced (or the file was copied onto
// itself, which leaves it as it was).
extern DWORD LastCopyError;
// Entries that the last CopyItem called by a command (not by a walk) did not copy: files whose
// copy failed, entries whose path would not fit, folders that could not be made or read, and a
// folder refused because the target lies inside it. 0: everything was copied.
extern DWORD LastCopyFailures;

// Copies a file or a folder tree to target (the full path of the copy). Answers 0 when a file's
// target existed and was replaced, 1 in every other case (a failure is in LastCopyError and
// LastCopyFailures). A folder is never copied into itself, its own sub-tree or the folder that
// holds it.
int CopyItem(const wchar_t *source, const wchar_t *target);
// Copies the folder source into target, depth first, merging into an existing target folder.
void CopyFolderTree(const wchar_t *source, const wchar_t *target);
// Deletes a file (attributes cleared first; answers DeleteFileW's result) or a folder tree
// (always nonzero).
int DeleteItem(const wchar_t *path);
// Deletes what a folder holds, depth first, and with removeSelf the folder too. What resists
// stays, with every folder on its path.
void DeleteFolderTree(const wchar_t *folder, BOOL removeSelf);
// The Delete commands' deletion: a folder tree, or a file (tried once more with its attributes
// cleared when the plain delete fails). The caller checks what is left.
void DeletePath(const wchar_t *path, BOOL isFolder);
// Moves a file (MoveFileW) or a folder tree (copy, then deletion of what was copied). Retried
// once, with a read-only source's attributes cleared. TRUE when the source is gone and the
// target complete; on failure nothing that was not copied has left the source.
BOOL MoveItem(const wchar_t *source, const wchar_t *target);

// True when path is folder itself or lies inside it: whole components, ignoring case ("\A" is
// not inside "\AB").
bool IsPathInTree(const wchar_t *path, const wchar_t *folder);
