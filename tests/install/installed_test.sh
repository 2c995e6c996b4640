#!/usr/bin/env bash
# The program as a user gets it, installed into a temporary root:
#
#   installed_test.sh make BUILD SOURCE VERSION   make install with a PREFIX of its own
#   installed_test.sh tree BUILD SOURCE VERSION   cmake --install with DESTDIR and a prefix
#   installed_test.sh deb  BUILD SOURCE VERSION   the .deb of cpack, unpacked with dpkg-deb
#
# Then the installed program runs, finds its bundled creature files from any
# folder (beside itself, or through BESTIARON_DATA_DIR), its man page reads
# with man -l and names every command and option that --help shows, and its
# bash completion, sourced in bash, offers them, the categories and the
# creature IDs.
set -euo pipefail
unset BESTIARON_DATA_DIR

mode=$1 build=$2 source=$3 version=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/bestiaron-installed-XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# expect_eq WHAT WANT GOT
expect_eq() {
  [ "$2" = "$3" ] || fail "$1"$'\n'"  want: $2"$'\n'"  got:  $3"
}
need() {
  command -v "$1" >/dev/null || {
    echo "installed_test.sh needs $1 (package $2): run tools/ensure-deps test" >&2
    exit 1
  }
}

root=$work/root
case $mode in
  make)
    # A prefix of the user's own, with no root above it: the program finds its
    # files beside itself all the same.
    root=
    prefix=$work/prefix
    make -C "$source" install BUILD="$build" PREFIX="$prefix" >"$work/install.log" 2>&1 ||
      { cat "$work/install.log" >&2; exit 1; }
    # Stripped, as the .deb's: no debugging information in the program.
    if readelf -S "$prefix/bin/bestiaron" | grep -q '\.debug_'; then
      fail "make install installed the program with its debugging information"
    fi
    ;;
  tree)
    prefix=/opt/bestiaron-test
    DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$work/install.log"
    ;;
  deb)
    need dpkg-shlibdeps dpkg-dev
    prefix=/usr
    cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" ||
      { cat "$work/cpack.log" >&2; exit 1; }
    debs=("$work"/package/*.deb)
    [ ${#debs[@]} -eq 1 ] || { echo "cpack made ${#debs[@]} packages" >&2; exit 1; }
    deb=${debs[0]}
    expect_eq "package name" bestiaron "$(dpkg-deb -f "$deb" Package)"
    expect_eq "package version" "$version" "$(dpkg-deb -f "$deb" Version)"
    dpkg-deb -x "$deb" "$root"
    # Every shared library the program links comes from a package it
    # depends on, and the font it draws pictures with too.
    depends=$(dpkg-deb -f "$deb" Depends)
    linked=$(ldd "$root$prefix/bin/bestiaron")
    for lib in $(readelf -d "$root$prefix/bin/bestiaron" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      path=$(awk -v lib="$lib" '$1 == lib && $2 == "=>" { print $3 }' <<<"$linked")
      # The dynamic loader, which the C++ runtime linked in asks for by name,
      # is listed by its path alone.
      [ -n "$path" ] || path=$(awk -v lib="/$lib" 'substr($1, length($1) - length(lib) + 1) == lib { print $1 }' <<<"$linked")
      owner=
      for p in "$path" "$(readlink -f "$path")"; do
        [ -n "$owner" ] || owner=$(dpkg -S "$p" 2>/dev/null | head -n1 | cut -d: -f1) || true
      done
      [ -n "$owner" ] || { fail "no package holds $lib ($path)"; continue; }
      [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
        fail "Depends ($depends) lacks $owner, which holds $lib"
    done
    [[ ", $depends," == *", unifont,"* ]] || fail "Depends ($depends) lacks unifont"
    # The description says what the package is, in lines Debian's tools show
    # whole: the summary and each line of the rest within 80 columns.
    description=$(dpkg-deb -f "$deb" Description)
    while IFS= read -r line; do
      [ "${#line}" -le 80 ] || fail "a description line of ${#line} characters: $line"
    done <<<"$description"
    [ "$(wc -l <<<"$description")" -ge 4 ] || fail "the description is not wrapped: $description"
    for says in encounters printable statistics; do
      [[ $description == *"$says"* ]] || fail "the description does not say \"$says\""
    done
    ;;
  *)
    echo "installed_test.sh: tree or deb" >&2
    exit 2
    ;;
esac

bin=$root$prefix/bin
program=$bin/bestiaron
share=$root$prefix/share/bestiaron
manPage=$root$prefix/share/man/man1/bestiaron.1.gz
completion=$root$prefix/share/bash-completion/completions/bestiaron
doc=$root$prefix/share/doc/bestiaron
for f in "$program" "$share"/ZX_{1,2,3}.ZXM "$manPage" "$completion" "$doc"/{README.md,copyright} \
  "$doc"/docs/{creature-files.md,output-formats.md,images/sheet.png}; do
  [ -e "$f" ] || fail "not installed: ${f#"$root"}"
done
[ "$failures" -eq 0 ] || exit 1

# The copyright file as Debian reads it, and the README's links to docs/ hold.
[ "$(head -n1 "$doc/copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file is not in Debian's machine-readable form"
for link in $(grep -o '](docs/[^)#]*' "$doc/README.md" | cut -c3- | sort -u); do
  [ -e "$doc/$link" ] || fail "the installed README links to $link, which is not installed"
done

# --- The program and its creature files ------------------------------------
expect_eq "--version" "bestiaron $version" "$("$program" --version)"
for n in 1 2 3; do
  cmp -s "$source/data/ZX_$n.ZXM" "$share/ZX_$n.ZXM" || fail "ZX_$n.ZXM differs from data/"
done
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
# BESTIARON_DATA_DIR names the default folder, from anywhere; --data-dir
# still wins over it; without either it is the current folder.
expect_eq "roll through BESTIARON_DATA_DIR" \
  "$("$program" roll 2 3 --seed 77 --data-dir "$source/data")" \
  "$(cd "$elsewhere" && BESTIARON_DATA_DIR=$share "$program" roll 2 3 --seed 77)"
expect_eq "--data-dir over BESTIARON_DATA_DIR" \
  "$("$program" list 3 --data-dir "$source/data")" \
  "$(cd "$elsewhere" && BESTIARON_DATA_DIR=$work/none "$program" list 3 --data-dir "$share")"
# Without either, from a folder without creature files: the installed ones.
expect_eq "list 1 from another folder" "$("$program" list 1 --data-dir "$source/data")" \
  "$(cd "$elsewhere" && "$program" list 1 2>&1)"
expect_eq "an empty BESTIARON_DATA_DIR: the installed files" \
  "$("$program" roll 3 5 --seed 4 --data-dir "$source/data")" \
  "$(cd "$elsewhere" && BESTIARON_DATA_DIR='' "$program" roll 3 5 --seed 4)"
# A creature file in the current folder takes the place of the installed one.
mine=$work/mine
mkdir -p "$mine"
cp "$source/data/ZX_2.ZXM" "$mine/ZX_1.ZXM"
expect_eq "ZX_1.ZXM of the current folder first" "$("$program" list 2 --data-dir "$source/data")" \
  "$(cd "$mine" && "$program" list 1)"

# --- What --help shows: the commands, and the options of each ----------------
commands=$("$program" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "no commands in --help"
# options_of COMMAND: the long options its --help shows ("" for none).
options_of() {
  # shellcheck disable=SC2086
  "$program" $1 --help | sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' '\n' | grep '^--' | sort
}

# --- The man page -------------------------------------------------------------
need man man-db
export LC_ALL=C.UTF-8 MANWIDTH=80
manText=$(man -P cat -l "$manPage" 2>"$work/man.err" | col -b)
[ ! -s "$work/man.err" ] || fail "man -l reports: $(cat "$work/man.err")"
man --warnings -l "$manPage" >/dev/null 2>"$work/man.warn" || fail "man --warnings failed"
[ ! -s "$work/man.warn" ] || fail "groff warns: $(cat "$work/man.warn")"
[[ $manText == *"$prefix/share/bestiaron"* ]] ||
  fail "the man page does not name $prefix/share/bestiaron"
[[ $manText == *"bestiaron $version"* ]] || fail "the man page does not give version $version"
# The page's source, with \- as the hyphen it prints: every command has its
# synopsis line, its section with each of its options, and its exit status.
manSource=$(zcat "$manPage" | sed 's/\\-/-/g')
section() { # section HEADING-PREFIX: the lines from that heading to the next one
  heading=$1 awk 'index($0, ENVIRON["heading"]) == 1 { on = 1; next } /^\.S[SH] / { on = 0 } on' \
    <<<"$manSource"
}
# entries HEADING-PREFIX: the tags of the .TP entries of that section.
entries() { section "$1" | awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }'; }
# has_entry HEADING-PREFIX OPTION: OPTION is the tag of an entry there.
has_entry() { entries "$1" | grep -q -- "$2\($\|[ \"]\)"; }
for option in $(options_of ""); do
  [[ $option == --help || $option == --version ]] && continue
  has_entry '.SS bestiaron \fR' "$option" || fail "man: no entry for $option under the program"
done
for c in $commands; do
  grep -q "^\.B bestiaron $c\$" <<<"$manSource" || fail "man: no synopsis of $c"
  [ -n "$(section ".SS bestiaron $c ")" ] || fail "man: no section for $c"
  for option in $(options_of "$c"); do
    [ "$option" = --help ] && continue
    has_entry ".SS bestiaron $c " "$option" || fail "man: no entry for $option under $c"
  done
  has_entry '.SH EXIT STATUS' "$c" || fail "man: no exit status of $c"
done
for option in --help --version; do
  has_entry '.SS Options of every command' "$option" || fail "man: no entry for $option"
done

# --- The bash completion ----------------------------------------------------------
# offered LINE...: per LINE, what the completion offers at its end, sorted,
# on one line, and "[compopt ...]" for what it asks of readline.
cat >"$work/complete.bash" <<'EOF'
source "$1"
shift
# Outside readline compopt has nothing to change: this one notes what was asked.
compopt() { echo "compopt $*" >>"$TMPDIR/compopt"; }
complete -p bestiaron
# The words of a line as readline makes them: split at blanks outside
# quotes, "=" a word of its own; the word under the cursor is the last.
split() {
  local s=$1 w= q= c i
  COMP_WORDS=()
  for ((i = 0; i < ${#s}; i++)); do
    c=${s:i:1}
    if [ -n "$q" ]; then
      w+=$c
      [ "$c" = "$q" ] && q=
    elif [ "$c" = "'" ] || [ "$c" = '"' ]; then
      q=$c w+=$c
    elif [ "$c" = " " ] || [ "$c" = "=" ]; then
      [ -n "$w" ] && COMP_WORDS+=("$w")
      [ "$c" = "=" ] && COMP_WORDS+=("=")
      w=
    else
      w+=$c
    fi
  done
  [ -n "$w" ] || [[ $s == *" " ]] && COMP_WORDS+=("$w")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
}
for line in "$@"; do
  COMP_LINE=$line COMP_POINT=${#line}
  split "$line"
  COMPREPLY=()
  : >"$TMPDIR/compopt"
  _bestiaron
  asked=$(tr '\n' ' ' <"$TMPDIR/compopt" | sed 's/ $//')
  { printf '%s\n' "${COMPREPLY[@]}" | sort; [ -z "$asked" ] || echo "[$asked]"; } |
    grep -v '^$' | tr '\n' ' ' | sed 's/ $//'
  echo
done
EOF
offered() {
  (cd "$elsewhere" && TMPDIR=$work PATH=$bin:$PATH bash --norc --noprofile \
    "$work/complete.bash" "$completion" "$@" | tail -n +2)
}
expect_eq "complete registered" "complete -F _bestiaron bestiaron" \
  "$(bash --norc --noprofile "$work/complete.bash" "$completion" | head -n1)"
# sorted WORDS: the words (split at blanks and line ends) sorted, on one line.
sorted() { tr ' ' '\n' <<<"$1" | grep -v '^$' | sort | tr '\n' ' ' | sed 's/ $//'; }
expect_eq "commands" "$(sorted "$commands")" "$(offered 'bestiaron ')"
expect_eq "a command begun" "roll" "$(offered 'bestiaron ro')"
expect_eq "commands begun" "rename roll" "$(offered 'bestiaron r')"
expect_eq "options" "$(sorted "$(options_of "")")" "$(offered 'bestiaron --')"
for c in $commands; do
  expect_eq "options of $c" "$(sorted "$(options_of "$c")")" "$(offered "bestiaron $c --")"
done
expect_eq "categories of roll" "1 2 3" "$(offered 'bestiaron roll ')"
expect_eq "categories of list" "1 2 3" "$(offered 'bestiaron --seed 4 list ')"
ids() { sorted "$("$program" list "$1" --data-dir "$share" | cut -f1)"; }
expect_eq "IDs through BESTIARON_DATA_DIR" "$(ids 1) [compopt -o nosort]" \
  "$(BESTIARON_DATA_DIR=$share offered 'bestiaron roll 1 ')"
expect_eq "IDs through --data-dir" "$(ids 2) [compopt -o nosort]" \
  "$(offered "bestiaron roll --data-dir $share --seed 3 2 ")"
expect_eq "IDs through --data-dir=, begun" "$(sorted "$(ids 3 | tr ' ' '\n' | grep '^1')") [compopt -o nosort]" \
  "$(offered "bestiaron roll 3 --data-dir=$share 1")"
quoted=$work/"a folder"
cp -r "$share" "$quoted"
expect_eq "IDs through a quoted --data-dir" "$(ids 1) [compopt -o nosort]" \
  "$(offered "bestiaron roll --data-dir '$quoted' 1 ")"
expect_eq "IDs of the installed files" "$(ids 1) [compopt -o nosort]" "$(offered 'bestiaron roll 1 ')"
expect_eq "folders for --data-dir" "[compopt -o dirnames]" "$(offered 'bestiaron --data-dir ')"
expect_eq "folders for --data-dir=" "[compopt -o dirnames]" "$(offered 'bestiaron list --data-dir=')"
expect_eq "folders for --save-dir" "[compopt -o dirnames]" "$(offered 'bestiaron --save-dir x')"
expect_eq "files for check" "[compopt -o default]" "$(offered 'bestiaron check ')"
expect_eq "files for --png" "[compopt -o default]" "$(offered 'bestiaron roll 1 1 --png ')"
expect_eq "files for --html" "[compopt -o default]" "$(offered 'bestiaron roll 1 1 --html ')"
expect_eq "formats of roll" "csv html json markdown sheet table" "$(offered 'bestiaron roll 1 1 --format ')"
expect_eq "formats of list" "json text" "$(offered 'bestiaron list --format ')"
expect_eq "colour modes" "16 256 auto none truecolor" "$(offered 'bestiaron --color ')"
expect_eq "nothing to offer for a seed" "" "$(offered 'bestiaron roll 1 1 --seed ')"
expect_eq "options once the creature is named" "$(sorted "$(options_of roll)")" \
  "$(offered 'bestiaron roll 1 1 ')"
expect_eq "options after a CATEGORY:ID" "$(sorted "$(options_of roll)")" \
  "$(offered 'bestiaron roll 1:3x2 ')"
expect_eq "a name begun" "灰色狼" "$(BESTIARON_DATA_DIR=$share offered 'bestiaron roll 灰色')"
expect_eq "names begun, of an encounter" "人間の傭兵 人間の山賊 人間の船乗り 人間の農夫 人間の騎士" \
  "$(offered "bestiaron roll --data-dir $share 1:3x2 人間の")"
# Names fold as the program folds them: hiragana, half-width katakana and
# full-width letters find the katakana and hiragana of a name.
expect_eq "a name begun in hiragana" "ハイエナ" "$(BESTIARON_DATA_DIR=$share offered 'bestiaron roll はいえ')"
expect_eq "a name begun in half-width katakana" "せせらぎの子" \
  "$(BESTIARON_DATA_DIR=$share offered 'bestiaron roll ｾｾﾗ')"
expect_eq "a name begun with a voiced mark" "つむじ風の子" "$(BESTIARON_DATA_DIR=$share offered 'bestiaron roll ﾂﾑｼﾞ')"
expect_eq "a name for stats" "狼の群れ長" "$(BESTIARON_DATA_DIR=$share offered 'bestiaron stats 狼の')"
expect_eq "nothing to offer for the text to find" "" "$(offered 'bestiaron find ')"

# --- A creature file found nowhere ------------------------------------------
# The message names every folder looked in and how to choose one.
rm "$share/ZX_3.ZXM"
status=0
message=$(cd "$elsewhere" && "$program" list 3 2>&1) || status=$?
expect_eq "list of a file found nowhere" 1 "$status"
for says in "no such file in $elsewhere (the current folder)" "nor in $root$prefix/share/bestiaron" \
  "--data-dir DIR" "BESTIARON_DATA_DIR"; do
  [[ $message == *"$says"* ]] ||
    fail "the message of a missing file does not say \"$says\": $message"
done

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "installed ($mode) under $prefix: all checks passed"
