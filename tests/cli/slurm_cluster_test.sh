#!/usr/bin/env bash
# A real one-node Slurm cluster on localhost, started in a temporary directory: munged with its
# own socket, key, pid and log files there, slurmctld and slurmd from a generated slurm.conf with
# private ports and their state, spool, pid and log files there. scripts/slurm-match.sh runs a
# 4-shard round robin of three engines on it; the merged summary must equal that of one run of
# the same schedule on this machine. Every daemon started is stopped by its pid file.
#
#   slurm_cluster_test.sh QUINTOR_MATCH ENGINES_DIR REPOSITORY
#
# The daemons need root: as any other user the test is skipped (exit 77, which CTest reports as
# skipped, not passed).
set -euo pipefail
match="$1"
engines="$2"
repo="$3"

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIPPED: the Slurm cluster test starts munged, slurmctld and slurmd, which need root"
    exit 77
fi
for tool in munged mungekey slurmctld slurmd sbatch squeue sinfo python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/packages.txt)"; exit 1; }
done

tmp="$(mktemp -d /tmp/quintor-slurm-XXXXXX)"
chmod 755 "$tmp"  # munged wants the directory of its socket open to all for lookups
stop_daemons() {
    for daemon in slurmd slurmctld munged; do
        if [ -s "$tmp/$daemon.pid" ]; then
            pid="$(cat "$tmp/$daemon.pid")"
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 100); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
        fi
    done
}
failed() {
    echo "FAIL: $*"
    for log in "$tmp"/*.log "$tmp"/run/*.err "$tmp"/run/*.out; do
        [ -s "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
    done
    exit 1
}
trap 'stop_daemons; rm -rf "$tmp"' EXIT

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

mungekey --create --keyfile="$tmp/munge.key"
munged --socket="$tmp/munge.sock" --key-file="$tmp/munge.key" --pid-file="$tmp/munged.pid" \
    --log-file="$tmp/munged.log" --seed-file="$tmp/munged.seed" || failed "munged did not start"

read -r ctld_port slurmd_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s:
    x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')
node="$(hostname -s)"
mkdir -p "$tmp/state" "$tmp/spool"
cat > "$tmp/slurm.conf" <<CONF
ClusterName=quintortest
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$tmp/munge.sock
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/slurmctld.log
SlurmdLogFile=$tmp/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
JobCompType=jobcomp/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=quintor Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$tmp/slurm.conf"
slurmctld -f "$SLURM_CONF" || failed "slurmctld did not start"
slurmd -f "$SLURM_CONF" || failed "slurmd did not start"
node_idle() { [ "$(sinfo -h -o %T 2>/dev/null)" = idle ]; }
wait_for 60 node_idle || failed "the node did not come up idle"

schedule=(--settle-ms 0 -n 2 --openings default)
players=("$engines/sample-engine" "$engines/trivial-engine" "$engines/guide/guide-c")
QUINTOR_MATCH="$match" bash "$repo/scripts/slurm-match.sh" 4 "$tmp/run" "${schedule[@]}" \
    "${players[@]}" || failed "slurm-match.sh failed"
queue_empty() { [ -z "$(squeue -h 2>/dev/null)" ] && [ -e "$tmp/run/merge.out" ]; }
wait_for 300 queue_empty || failed "the jobs did not finish"
[ -s "$tmp/run/summary.json" ] || failed "merge wrote no summary"
[ ! -s "$tmp/run/merge.err" ] || failed "merge reported: $(cat "$tmp/run/merge.err")"

"$match" --quiet "${schedule[@]}" --summary-json "$tmp/single.json" "${players[@]}" \
    > "$tmp/single.txt" || failed "the single-machine run failed"
# The single run names its openings first; the summary proper follows.
grep -v '^Openings: ' "$tmp/single.txt" > "$tmp/single-summary.txt"
cmp "$tmp/single.json" "$tmp/run/summary.json" || failed "the summary documents differ"
cmp "$tmp/single-summary.txt" "$tmp/run/summary.txt" || failed "the summaries differ"
echo "PASS: 4 shards on Slurm merged to the summary of one run"
cat "$tmp/run/summary.txt"
