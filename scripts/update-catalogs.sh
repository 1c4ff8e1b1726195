#!/usr/bin/env bash
# Extracts the game's texts into po/rulehorror.pot and merges them into every
# po/<lang>.po (translators then fill in what is new or marked fuzzy).
#   bash scripts/update-catalogs.sh          the template and the catalogs
#   bash scripts/update-catalogs.sh --pot F  only the template, written to F
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
pot=po/rulehorror.pot
[ "${1:-}" = "--pot" ] && pot=$2
# The calls that show the player a text are the keywords: a scene's CoutStr
# and out, tr for the texts put together elsewhere, N_ for lines kept in tables,
# ntr for a counted line (its singular and plural: msgid_plural).
# Entries name their files, not their lines, so moving a line within a file
# leaves the catalogs as they are.
find src -name '*.cpp' -o -name '*.hpp' | LC_ALL=C sort |
  LC_ALL=C.UTF-8 xgettext --from-code=UTF-8 -L C++ -k -kCoutStr -kout -ktr -kntr:1,2 -kN_ --add-comments=TRANSLATORS: \
    --add-location=file --package-name=rulehorror --msgid-bugs-address="the rulehorror issue tracker" --no-wrap -o "$pot" -f -
sed -i 's/^"Content-Type: text\/plain; charset=CHARSET\\n"$/"Content-Type: text\/plain; charset=UTF-8\\n"/' "$pot"
[ "${1:-}" = "--pot" ] && exit 0
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --no-wrap --add-location=file "$po" "$pot"
done
