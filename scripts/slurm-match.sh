#!/usr/bin/env bash
# Plays one quintor-match schedule (a match or a tournament) on a Slurm cluster: a job array of
# SHARDS tasks, task I running `quintor-match --shard I/SHARDS` into DIR/shard-I.jsonl, and a job
# that waits for the whole array and merges the shards into DIR/summary.txt and DIR/summary.json.
#
#   scripts/slurm-match.sh SHARDS DIR [QUINTOR-MATCH OPTIONS] ENGINE1 ENGINE2 [ENGINE...]
#
# DIR must be a directory every node sees at the same path (a shared file system), and so must
# quintor-match and the engines: the tasks start them by the paths given here. The tasks run in
# the directory the script was started from. Each task resumes its own records (--resume), so
# submitting the same command again after a failure plays only the missing games. Each task's
# standard output, DIR/shard-I.out, starts with the line "Node: NAME", the node it ran on.
#
# Training data: with SAMPLE_OPTIONS set (the words of --sample but file=, e.g. "format=bin lz4
# freq=0.5"), each task also writes its samples into DIR/shard-I.samples, and the merge joins
# them into DIR/samples (quintor-match merge --samples), what one run would have written.
#
# Environment: QUINTOR_MATCH, the quintor-match to run (default: build/cli/quintor-match of this
# repository); SBATCH_OPTIONS, more options for both sbatch calls (e.g. "--partition=long
# --time=2:00:00"). Prints the two job ids.
set -euo pipefail

usage() {
    echo "usage: $0 SHARDS DIR [QUINTOR-MATCH OPTIONS] ENGINE1 ENGINE2 [ENGINE...]" >&2
    exit 2
}
[ $# -ge 4 ] || usage
shards="$1"
dir="$2"
shift 2
[[ "$shards" =~ ^[1-9][0-9]*$ ]] || usage

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
match="$(readlink -f "${QUINTOR_MATCH:-$root/build/cli/quintor-match}")"
[ -x "$match" ] || { echo "$0: no quintor-match at $match (set QUINTOR_MATCH)" >&2; exit 1; }
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
read -r -a extra <<< "${SBATCH_OPTIONS:-}"
sample=""
join=""
if [ -n "${SAMPLE_OPTIONS:-}" ]; then
    read -r -a words <<< "$SAMPLE_OPTIONS"
    sample=" --sample file=$(printf '%q' "$dir")/shard-\"\$i\".samples$(printf ' %q' "${words[@]}")"
    join="$(printf '%q' "$match") merge --samples $(printf '%q' "$dir")/samples $(printf '%q' "$dir")/shard-*.samples > $(printf '%q' "$dir")/samples.txt"
fi

# The job scripts, kept in DIR so a rerun can be traced: the arguments are quoted once here.
args="$(printf ' %q' "$@")"
qmatch="$(printf '%q' "$match")"
qdir="$(printf '%q' "$dir")"
cat > "$dir/shard.sh" <<SHARD
#!/usr/bin/env bash
# One shard of the schedule: task \$SLURM_ARRAY_TASK_ID of $shards.
i="\$SLURM_ARRAY_TASK_ID"
echo "Node: \${SLURMD_NODENAME:-\$(hostname)}"
exec $qmatch --quiet --shard "\$i/$shards" --resume \\
    --json $qdir/shard-"\$i".jsonl --summary-json $qdir/shard-"\$i".json$sample$args
SHARD
cat > "$dir/merge.sh" <<MERGE
#!/usr/bin/env bash
# Joins the shards' records (and samples); names the missing games on standard error if any.
status=0
$qmatch merge --summary-json $qdir/summary.json $qdir/shard-*.jsonl > $qdir/summary.txt || status=\$?
${join:+$join || status=\$?}
exit \$status
MERGE
chmod +x "$dir/shard.sh" "$dir/merge.sh"

array="$(sbatch --parsable "${extra[@]}" --job-name=quintor-shard --array="1-$shards" \
    --chdir="$PWD" --output="$dir/shard-%a.out" --error="$dir/shard-%a.err" "$dir/shard.sh")"
array="${array%%;*}"
merge="$(sbatch --parsable "${extra[@]}" --job-name=quintor-merge --dependency="afterany:$array" \
    --chdir="$PWD" --output="$dir/merge.out" --error="$dir/merge.err" "$dir/merge.sh")"
merge="${merge%%;*}"
echo "shards: job $array (array 1-$shards); merge: job $merge; summary: $dir/summary.txt"
