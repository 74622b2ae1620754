#!/usr/bin/env bash
# A real Slurm cluster of NODES nodes on this machine, started and stopped by
# scripts/local-slurm.sh (the script users run) in a temporary directory. scripts/slurm-match.sh
# runs a 4-shard round robin of three engines on it, one node to a task (--exclusive); with
# several nodes the tasks must have run on NODES different nodes, and the merged summary, text and
# JSON, and the merged training samples (SAMPLE_OPTIONS, an LZ4 file of bin entries) must equal
# byte for byte those of one run of the same schedule on this machine.
#
#   slurm_cluster_test.sh NODES QUINTOR_MATCH ENGINES_DIR REPOSITORY
#
# The daemons need root: as any other user the test is skipped (exit 77, which CTest reports as
# skipped, not passed).
set -euo pipefail
nodes="$1"
match="$2"
engines="$3"
repo="$4"
shards=4

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: the Slurm cluster test starts munged, slurmctld and slurmd, which need root"
    exit 77
fi
for tool in munged mungekey slurmctld slurmd sbatch squeue sinfo scancel python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/packages.txt)"; exit 1; }
done

tmp="$(mktemp -d /tmp/quintor-slurm-XXXXXX)"
chmod 755 "$tmp"  # munged wants every directory above its socket open to all for lookups
export QUINTOR_SLURM_DIR="$tmp/cluster"
cluster="$repo/scripts/local-slurm.sh"
failed() {
    echo "FAIL: $*"
    for log in "$QUINTOR_SLURM_DIR"/*.log "$tmp"/run/*.err "$tmp"/run/*.out; do
        [ -s "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
    done
    exit 1
}
trap 'bash "$cluster" stop 2>/dev/null || true; rm -rf "$tmp"' EXIT

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local limit="$1"
    shift
    local deadline=$((SECONDS + limit))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

! bash "$cluster" status >/dev/null || failed "status reports a cluster before start"
env_line="$(bash "$cluster" start "$nodes")" || failed "local-slurm.sh start $nodes failed"
[ "$env_line" = "export SLURM_CONF=$QUINTOR_SLURM_DIR/slurm.conf" ] ||
    failed "start printed '$env_line', not the line that sets SLURM_CONF"
eval "$env_line"
bash "$cluster" status > "$tmp/status.txt" || failed "status after start: $(cat "$tmp/status.txt")"
[ "$(sinfo -h -N -o %N | sort -u | wc -l)" -eq "$nodes" ] ||
    failed "sinfo does not list $nodes nodes"

schedule=(--settle-ms 0 -n 2 --openings default)
players=("$engines/sample-engine" "$engines/trivial-engine" "$engines/guide/guide-c")
sample=(format=bin lz4 freq=0.5 seed=3)
SBATCH_OPTIONS=--exclusive SAMPLE_OPTIONS="${sample[*]}" QUINTOR_MATCH="$match" bash "$repo/scripts/slurm-match.sh" "$shards" \
    "$tmp/run" "${schedule[@]}" "${players[@]}" || failed "slurm-match.sh failed"
queue_empty() { [ -z "$(squeue -h 2>/dev/null)" ] && [ -e "$tmp/run/merge.out" ]; }
wait_for 300 queue_empty || failed "the jobs did not finish"
[ -s "$tmp/run/summary.json" ] || failed "merge wrote no summary"
[ ! -s "$tmp/run/merge.err" ] || failed "merge reported: $(cat "$tmp/run/merge.err")"

# Every task names its node first; with one node to a task the array spreads over all of them.
ran_on="$(sed -n 's/^Node: //p' "$tmp"/run/shard-*.out | sort | paste -sd ' ')"
[ "$(sed -n 's/^Node: //p' "$tmp"/run/shard-*.out | wc -l)" -eq "$shards" ] ||
    failed "not every task named its node: $ran_on"
[ "$(sed -n 's/^Node: //p' "$tmp"/run/shard-*.out | sort -u | wc -l)" -eq "$nodes" ] ||
    failed "the $shards tasks ran on $ran_on, not on all $nodes nodes"

"$match" --quiet "${schedule[@]}" --summary-json "$tmp/single.json" \
    --sample file="$tmp/single.samples" "${sample[@]}" "${players[@]}" \
    > "$tmp/single.txt" || failed "the single-machine run failed"
# The single run names its openings first; the summary proper follows. The move times are left
# out of both: they differ from run to run.
timeless() {
    grep -v '^Openings: ' "$1" |
        awk '/^Move times$/ { skip = 1; next } skip && /^  / { next } { skip = 0; print }'
}
timeless "$tmp/single.txt" > "$tmp/single-summary.txt"
timeless "$tmp/run/summary.txt" > "$tmp/run-summary.txt"
cmp "$tmp/single.json" "$tmp/run/summary.json" || failed "the summary documents differ"
cmp "$tmp/single-summary.txt" "$tmp/run-summary.txt" || failed "the summaries differ"
[ -s "$tmp/single.samples" ] || failed "the single run sampled nothing"
cmp "$tmp/single.samples" "$tmp/run/samples" || failed "the merged samples differ from one run's"
cmp "$tmp/single.samples.games" "$tmp/run/samples.games" || failed "the samples' indexes differ"

bash "$cluster" stop 2>/dev/null || failed "local-slurm.sh stop failed"
! bash "$cluster" status >/dev/null || failed "status reports the cluster running after stop"
for pid_file in "$QUINTOR_SLURM_DIR"/*.pid; do
    [ -s "$pid_file" ] || continue
    ! kill -0 "$(cat "$pid_file")" 2>/dev/null || failed "$(basename "$pid_file") still runs"
done
echo "PASS: $shards shards on $nodes Slurm node(s) (tasks on $ran_on) merged to one run's summary and samples"
cat "$tmp/run/summary.txt"
