#!/usr/bin/env bash
# A Slurm cluster on this one machine, for trying scripts/slurm-match.sh without a real cluster:
# munged, one slurmctld and NODES slurmd daemons (nodes n1 ... nN, all on localhost, each on a
# port of its own, Slurm's "multiple slurmd" set-up), in partition "quintor". Every file of it
# (slurm.conf, munge key and socket, state, spool, pid and log files) lives in one directory; the
# machine's own Slurm and munge configuration are neither read nor touched.
#
#   scripts/local-slurm.sh start [NODES]   start it (NODES: 1 to 64, default 1)
#   scripts/local-slurm.sh status          show its daemons, nodes and jobs
#   scripts/local-slurm.sh stop            cancel its jobs and stop its daemons
#
# The directory is $QUINTOR_SLURM_DIR (default /tmp/quintor-slurm). `start` prints on standard
# output the one line a shell needs to point sbatch, squeue and sinfo at the cluster,
# `export SLURM_CONF=DIR/slurm.conf`, so `eval "$(scripts/local-slurm.sh start 4)"` starts it and
# sets it; everything else goes to standard error. Each node has the machine's processors divided
# among the nodes (at least 1). The daemons need root.
set -euo pipefail

dir="${QUINTOR_SLURM_DIR:-/tmp/quintor-slurm}"
conf="$dir/slurm.conf"
me="$0"

usage() {
    echo "usage: $me start [NODES] | status | stop   (directory: \$QUINTOR_SLURM_DIR, now $dir)" >&2
    exit 2
}
say() { echo "$me: $*" >&2; }
die() {
    say "$*"
    exit 1
}

# The pid files of the daemons that slurm.conf names, slurmd first so that they stop before the
# controller, and munged last.
pid_files() {
    local node
    [ -e "$conf" ] || return 0
    for node in $(sed -n 's/^NodeName=\([^ ]*\) .*/\1/p' "$conf"); do
        echo "$dir/slurmd-$node.pid"
    done
    echo "$dir/slurmctld.pid" "$dir/munged.pid"
}
alive() { [ -s "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }
gone() { ! kill -0 "$1" 2>/dev/null; }
any_alive() {
    local file
    for file in $(pid_files); do
        alive "$file" && return 0
    done
    return 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

stop_daemons() {
    local file pid
    if [ -e "$conf" ] && alive "$dir/slurmctld.pid"; then
        SLURM_CONF="$conf" scancel --full --quiet --partition=quintor 2>/dev/null || true
    fi
    for file in $(pid_files); do
        alive "$file" || continue
        pid="$(cat "$file")"
        kill "$pid" 2>/dev/null || true
        wait_for 10 gone "$pid" || kill -9 "$pid" 2>/dev/null || true
    done
}

# Prints N free TCP ports of the loopback interface.
free_ports() {
    python3 -c '
import socket, sys
s = [socket.socket() for _ in range(int(sys.argv[1]))]
for x in s:
    x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])' "$1"
}

write_conf() {
    local nodes="$1" host ports cpus i
    host="$(hostname -s)"
    read -r -a ports < <(free_ports $((nodes + 2)))
    cpus=$(($(nproc) / nodes))
    [ "$cpus" -ge 1 ] || cpus=1
    cat > "$conf" <<CONF
# A local test cluster made by $me; stop it with: $me stop
ClusterName=quintor
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge.sock
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool-%n
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd-%n.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd-%n.log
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
CONF
    for i in $(seq "$nodes"); do
        echo "NodeName=n$i NodeHostname=$host NodeAddr=127.0.0.1 Port=${ports[$((i + 1))]}" \
            "CPUs=$cpus State=UNKNOWN" >> "$conf"
    done
    echo "PartitionName=quintor Nodes=n[1-$nodes] Default=YES MaxTime=INFINITE State=UP" >> "$conf"
}

# Shows the end of every log and stops what was started.
start_failed() {
    local log
    say "$*"
    for log in "$dir"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; tail -n 10 "$log" >&2; }
    done
    stop_daemons
    exit 1
}

all_idle() {
    local states
    states="$(SLURM_CONF="$conf" sinfo -h -N -o %T 2>/dev/null | sort -u)"
    [ "$states" = idle ] && [ "$(SLURM_CONF="$conf" sinfo -h -N -o %N | wc -l)" -eq "$1" ]
}

start() {
    local nodes="${1:-1}" tool i names
    if ! [[ "$nodes" =~ ^[1-9][0-9]*$ ]] || [ "$nodes" -gt 64 ]; then
        usage
    fi
    [ "$(id -u)" -eq 0 ] || die "the Slurm and munge daemons need root; run this as root"
    for tool in munged mungekey slurmctld slurmd sbatch squeue sinfo scancel python3; do
        command -v "$tool" >/dev/null ||
            die "$tool is missing: apt-get install slurm-wlm munge python3 (as root)"
    done
    ! any_alive || die "a cluster already runs in $dir; stop it first: $me stop"

    mkdir -p "$dir"
    chmod 755 "$dir"  # munged wants the directory of its socket open to all for lookups
    rm -rf "$dir/state" "$dir"/spool-* "$dir"/*.log "$dir"/*.pid "$dir"/munge.*
    mkdir "$dir/state"
    write_conf "$nodes"
    mungekey --create --keyfile="$dir/munge.key"
    munged --socket="$dir/munge.sock" --key-file="$dir/munge.key" --pid-file="$dir/munged.pid" \
        --log-file="$dir/munged.log" --seed-file="$dir/munged.seed" ||
        start_failed "munged did not start"
    slurmctld -f "$conf" || start_failed "slurmctld did not start"
    for i in $(seq "$nodes"); do
        slurmd -f "$conf" -N "n$i" || start_failed "slurmd of node n$i did not start"
    done
    wait_for 60 all_idle "$nodes" || start_failed "the nodes did not all come up idle"
    names="n[1-$nodes]"
    [ "$nodes" -gt 1 ] || names=n1
    say "up: $names in partition quintor, files in $dir; stop it with: $me stop"
    echo "export SLURM_CONF=$conf"
}

status() {
    local file up=0
    echo "directory: $dir"
    [ -e "$conf" ] || { echo "no cluster was started here"; return 1; }
    for file in $(pid_files); do
        if alive "$file"; then
            echo "running: $(basename "$file" .pid) (pid $(cat "$file"))"
        else
            echo "stopped: $(basename "$file" .pid)"
            up=1
        fi
    done
    [ "$up" -eq 0 ] || return 1
    echo "export SLURM_CONF=$conf"
    SLURM_CONF="$conf" sinfo -N
    SLURM_CONF="$conf" squeue
}

case "${1:-}" in
    start)
        [ $# -le 2 ] || usage
        start "${2:-1}"
        ;;
    status)
        [ $# -eq 1 ] || usage
        status
        ;;
    stop)
        [ $# -eq 1 ] || usage
        stop_daemons
        say "stopped; the logs stay in $dir"
        ;;
    *) usage ;;
esac
