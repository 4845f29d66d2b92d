#!/usr/bin/env bash
# Outlook .msg files in batch: one Vellox folder run against Debian's
# msgconvert turning the same files into .eml, one process per file (as a
# user's shell loop would) and all in one process (its own loop); then one
# message opened alone, as .msg and as .eml.
#
#   bench/msg_batch.sh [-r ROUNDS] [-e EACH_ROUNDS] [-d DISK_FOLDER] [-b VELLOX] [-t LIMIT_S]
#                      [-p PAIR] [FOLDER]
#
# FOLDER (default ../shared/msg) is copied under DISK_FOLDER (default
# /var/tmp), where every run reads and writes. msgconvert hangs or stops on a
# few files: a first pass gives it LIMIT_S seconds (default 10) per file, and
# the files it does not convert in time are left out of the common set (they
# are listed). Ours runs over the common set, which the ratio compares, and
# over every file. Times are wall seconds, the fastest and the median of
# ROUNDS (default 5); memory is the largest peak resident size over the rounds
# (GNU time); x_ours is our median divided by the tool's. The loop of one
# msgconvert per file is the slow one (Perl starts each time): EACH_ROUNDS
# (default ROUNDS) sets its own number of rounds. PAIR (default
# FOLDER/eom-perl/plain_jpeg_attached) names a PAIR.msg with PAIR.eml beside
# it, the same message: each is exported alone, 4 x ROUNDS + 1 times, median.
set -euo pipefail
source "$(dirname "$0")/common.sh"
rounds=5
disk=/var/tmp
vellox=build/vellox
limit=10
pair=
each_rounds=
while getopts "r:e:d:b:t:p:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    d) disk=$OPTARG ;;
    b) vellox=$OPTARG ;;
    t) limit=$OPTARG ;;
    p) pair=$OPTARG ;;
    e) each_rounds=$OPTARG ;;
    *) sed -n '2,21p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
folder=${1:-$BENCH_DIR/../../shared/msg}
folder=$(realpath "$folder")
pair=${pair:-$folder/eom-perl/plain_jpeg_attached}
each_rounds=${each_rounds:-$rounds}
vellox=$(realpath "$vellox")
[ -x "$GNU_TIME" ] || { echo "GNU time missing: run bench/install-deps" >&2; exit 1; }
command -v msgconvert >/dev/null || { echo "msgconvert missing: run bench/install-deps" >&2; exit 1; }
[ -x "$vellox" ] || { echo "no Vellox binary at $vellox (-b)" >&2; exit 1; }

work=$(mktemp -d "$disk/vellox-msg.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/all" "$work/common" "$work/tmp"
# Only the .msg files: a folder may hold .eml files beside them, which a folder
# run would export too.
(cd "$folder" && find . -type f -iname '*.msg' -print0 | xargs -0 cp --parents -t "$work/all")
find "$work/all" -type f -iname '*.msg' | LC_ALL=C sort >"$work/all.txt"
total=$(wc -l <"$work/all.txt")

echo "msgconvert, first pass over $total files ($limit s each) ..." >&2
: >"$work/common.txt"
: >"$work/left-out.txt"
i=0
while IFS= read -r msg; do
  i=$((i + 1))
  if timeout "$limit" msgconvert --outfile "$work/probe.eml" "$msg" >/dev/null 2>&1 </dev/null; then
    # Numbered names: msgconvert's own loop writes NAME.eml beside itself,
    # and two folders may hold files of one name.
    cp "$msg" "$work/common/$(printf '%04d' "$i").msg"
    echo "$work/common/$(printf '%04d' "$i").msg" >>"$work/common.txt"
  else
    echo "${msg#"$work/all/"}" >>"$work/left-out.txt"
  fi
done <"$work/all.txt"
common=$(wc -l <"$work/common.txt")
echo "$common files converted; left out: $(paste -sd, "$work/left-out.txt")" >&2

# timed NAME COMMAND...: one run into a fresh output folder; appends
# "wall_s peak_KiB exit_status" to $work/NAME.runs.
timed() {
  local name=$1 start end status=0
  shift
  rm -rf "$work/out" "$work/tmp"/* && mkdir -p "$work/out"
  sync
  start=$(date +%s.%N)
  "$GNU_TIME" -f "%M" -o "$work/mem" "$@" >/dev/null 2>"$work/err" </dev/null || status=$?
  end=$(date +%s.%N)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') $(tail -n 1 "$work/mem") $status" \
    >>"$work/$name.runs"
}

# One msgconvert per file, as a shell loop would run it.
per_file() {
  local msg n=0
  while IFS= read -r msg; do
    n=$((n + 1))
    msgconvert --outfile "$work/out/$n.eml" "$msg" >/dev/null 2>&1 || true
  done <"$work/common.txt"
}
export -f per_file
export work

# The message or folder comes first, then these.
batch_options=("/exportCSV=$work/out/o.csv" "/exportPJ=$work/out/pj" "/exportLOG=$work/out/log.txt")
ours=(env "TMPDIR=$work/tmp" "$vellox")
records() {
  [ -f "$work/out/o.csv" ] || { echo 0; return; }
  "$PYTHON" -c 'import csv,sys; csv.field_size_limit(sys.maxsize); print(sum(1 for _ in csv.reader(open(sys.argv[1], newline="", encoding="utf-8"), delimiter=";")))' "$work/out/o.csv"
}

for ((r = 1; r <= rounds; r++)); do
  echo "round $r/$rounds ..." >&2
  timed ours-common "${ours[@]}" "$work/common" "${batch_options[@]}"
  common_records=$(records)
  timed ours-all "${ours[@]}" "$work/all" "${batch_options[@]}"
  all_records=$(records)
  [ "$r" -gt "$each_rounds" ] || timed msgconvert-each bash -c per_file
  # msgconvert's own loop: every file in one process, NAME.eml written in
  # the current folder.
  timed msgconvert-one bash -c 'cd "$work/out" && xargs -d "\n" msgconvert <"$work/common.txt"'
done

# summary NAME: "min median peak_MiB exit_statuses"
summary() {
  sort -g "$work/$1.runs" | awk '{ t[NR] = $1; if ($2 > m) m = $2; s[$3] = 1 }
    END { for (k in s) list = list (list == "" ? "" : ",") k
          printf "%.3f %.3f %.1f %s\n", t[1], t[int((NR + 1) / 2)], m / 1024, list }'
}
read -r _ ours_median _ < <(summary ours-common)
format="%-16s %6s %8s %9s %9s %8s %7s\n"
printf "$format" run files min_s median_s peak_MiB x_ours status
for name in ours-common ours-all msgconvert-each msgconvert-one; do
  read -r min median mem statuses < <(summary "$name")
  files=$common
  [ "$name" = ours-all ] && files=$total
  x=$(ratio "$ours_median" "$median")
  [ "$name" = ours-all ] && x=-  # the common set's median over every file's: not a ratio to a peer
  printf "$format" "$name" "$files" "$min" "$median" "$mem" "$x" "$statuses"
done
echo "records of our last runs: $common_records of $common (common), $all_records of $total (all)"
if [ "$common_records" -lt "$common" ]; then
  echo "note: ours exported fewer records than files (a folder run skips what it does not read):" \
    "its times do not cover the same work as msgconvert's"
fi
echo "left out (msgconvert failed or took over $limit s): $(paste -sd' ' "$work/left-out.txt" | grep . || echo none)"
echo "x_ours: our median over the common set divided by the run's (below 1: we are faster)"
for name in msgconvert-each msgconvert-one; do
  read -r _ median _ < <(summary "$name")
  echo "$name / ours-common: $(ratio "$median" "$ours_median")"
done

# One message alone, as .msg and as .eml: the cost of opening each.
if [ -f "$pair.msg" ] && [ -f "$pair.eml" ]; then
  for kind in msg eml; do
    for ((k = 0; k < 4 * rounds + 1; k++)); do
      timed "open-$kind" "${ours[@]}" "$pair.$kind" "${batch_options[@]}"
    done
  done
  read -r _ eml_median _ < <(summary open-eml)
  printf "%-28s %8s %9s %9s %9s %7s\n" open min_s median_s peak_MiB x_eml status
  for kind in msg eml; do
    read -r min median mem statuses < <(summary "open-$kind")
    printf "%-28s %8s %9s %9s %9s %7s\n" "$(basename "$pair").$kind" "$min" "$median" "$mem" \
      "$(ratio "$median" "$eml_median")" "$statuses"
  done
fi
