# Document associations of a handheld, set up in a device's Wine prefix. Source it; it defines
# functions only.
#
#   associate_documents PREFIX PROGRAM_WINPATH
#
# maps the document types of the default image (.txt, .pwd, .doc, .rtf) to the device's document
# viewer, given as its Windows path in that prefix (the device's \Windows\pword.exe in its image).
# A fresh Wine prefix has no HKCR\.txt at all, so without this ShellExecuteEx on a text document
# fails with SE_ERR_NOASSOC. Running it again rewrites the same keys.

# extension|class|type name
TARNWICK_DOCUMENT_TYPES=(
  ".txt|txtfile|Text Document"
  ".pwd|pwdfile|Notes Document"
  ".doc|docfile|Document"
  ".rtf|rtffile|Rich Text Document"
)

# A .reg string: backslashes and quotes escaped.
_reg_string() {
  local s=${1//\\/\\\\}
  printf '"%s"' "${s//\"/\\\"}"
}

associate_documents() {
  local prefix=$1 program=$2
  if [ -z "$prefix" ] || [ -z "$program" ]; then
    echo "usage: associate_documents PREFIX PROGRAM_WINPATH" >&2
    return 2
  fi
  if [ ! -d "$prefix" ]; then
    echo "associate_documents: no Wine prefix at $prefix" >&2
    return 1
  fi
  local reg entry ext cls name
  reg=$(mktemp "${TMPDIR:-/tmp}/associations.XXXXXX.reg") || return 1
  {
    printf 'REGEDIT4\r\n\r\n'
    for entry in "${TARNWICK_DOCUMENT_TYPES[@]}"; do
      IFS='|' read -r ext cls name <<<"$entry"
      printf '[HKEY_CLASSES_ROOT\\%s]\r\n@=%s\r\n\r\n' "$ext" "$(_reg_string "$cls")"
      printf '[HKEY_CLASSES_ROOT\\%s]\r\n@=%s\r\n\r\n' "$cls" "$(_reg_string "$name")"
      printf '[HKEY_CLASSES_ROOT\\%s\\shell\\open\\command]\r\n@=%s\r\n\r\n' "$cls" \
        "$(_reg_string "\"$program\" \"%1\"")"
    done
  } >"$reg"
  local winreg status
  winreg=$(WINEPREFIX=$prefix winepath -w "$reg" 2>/dev/null)
  WINEPREFIX=$prefix wine regedit /S "$winreg" </dev/null >/dev/null 2>&1
  status=$?
  rm -f "$reg"
  if [ $status -ne 0 ]; then
    echo "associate_documents: regedit failed ($status) in $prefix" >&2
    return 1
  fi
}
