#!/bin/sh
# Makes the benchmark's tables, in Markdown, from what it wrote:
#
#     bench/tables.sh RUNS.csv [FRAMES.csv...]
#
# RUNS.csv is benchRun's results file (one line per run); each FRAMES.csv is
# the CSV that a benchFrame<Demo> wrote with --benchmark_out, whose median
# "frame" line is that demo's own work per frame. The tables show medians
# over the rounds; the targets' table puts each against its target. These
# are the tables of bench/README.md.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: bench/tables.sh RUNS.csv [FRAMES.csv...]" >&2
    exit 2
fi

exec awk -F, '
function median(values, n,    i, j, v, sorted) {
    for (i = 1; i <= n; i++) sorted[i] = values[i]
    for (i = 2; i <= n; i++) {
        v = sorted[i]
        for (j = i - 1; j >= 1 && sorted[j] > v; j--) sorted[j + 1] = sorted[j]
        sorted[j + 1] = v
    }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
}
# The median of one figure (a column) over the rounds of a program, size and kind.
function of(row, kind, column,    k, n, i, values) {
    k = row SUBSEP kind
    n = runs[k]
    for (i = 1; i <= n; i++) values[i] = figure[k, i, column]
    return median(values, n)
}
function cells(row, column, pattern) {
    return sprintf(pattern " / " pattern " / " pattern, of(row, "program", column), \
                   of(row, "floor", column), of(row, "limit", column))
}
function complete(row) {
    return runs[row SUBSEP "program"] && runs[row SUBSEP "floor"] && runs[row SUBSEP "limit"]
}

FNR == 1 { file++ }

# benchRun: a line on how it ran, a header, then one line per run.
file == 1 && /^#/ {
    for (i = 2; i <= split($0, words, " "); i++) {
        split(words[i], pair, "=")
        setting[pair[1]] = pair[2]
    }
    next
}
file == 1 && $1 == "program" {
    for (i = 1; i <= NF; i++) columnOf[$i] = i
    next
}
file == 1 {
    row = $1 SUBSEP $2
    if (!(row in seen)) { seen[row] = 1; order[++rows] = row }
    if ($columnOf["ok"] != 1) { failed[row] = 1; next }
    k = row SUBSEP $3
    n = ++runs[k]
    for (name in columnOf) figure[k, n, name] = $columnOf[name]
    cpuOfRound[row, $3, $4] = $columnOf["cpu_ms"]
    roundsOf[row] = $4 > roundsOf[row] ? $4 : roundsOf[row]
    next
}

# Google Benchmark: "DEMO/frame_median",iterations,real_time,cpu_time,unit,...
file > 1 && $1 ~ /\/frame_median"$/ {
    demo = $1
    gsub(/"/, "", demo)
    sub(/\/.*/, "", demo)
    scale = $5 == "ns" ? 1e-6 : $5 == "us" ? 1e-3 : $5 == "ms" ? 1 : $5 == "s" ? 1e3 : 0
    ownWork[demo] = $3 * scale
}

END {
    printf "Medians of %s round(s) of %s s each, after %s s of warm-up, on Xvfb %s with LIBGL_ALWAYS_SOFTWARE=1", \
        setting["rounds"], setting["duration"], setting["warmup"], setting["screen"]
    if (setting["program-preload"] != "") printf ", the programs with %s preloaded", setting["program-preload"]
    print ". Each cell: program / floor / limit."
    print ""
    print "| program | size | frames per second | CPU ms per frame (all threads) | first frame ms | peak RSS MB |"
    print "|---|---|---|---|---|---|"
    for (r = 1; r <= rows; r++) {
        row = order[r]
        if (!complete(row)) continue
        split(row, key, SUBSEP)
        printf "| %s | %s | %s | %s | %s | %s |\n", key[1], key[2], cells(row, "fps", "%.1f"), \
            cells(row, "cpu_ms", "%.3f"), cells(row, "first_frame_ms", "%.0f"), cells(row, "peak_rss_mb", "%.1f")
    }

    print ""
    print "CPU ms per frame: user + system (from ticks of 10 ms), and the main thread'"'"'s part (the rest is the renderer'"'"'s threads):"
    print ""
    print "| program | size | program | floor | limit |"
    print "|---|---|---|---|---|"
    for (r = 1; r <= rows; r++) {
        row = order[r]
        if (!complete(row)) continue
        split(row, key, SUBSEP)
        printf "| %s | %s", key[1], key[2]
        for (i = 1; i <= 3; i++) {
            kind = i == 1 ? "program" : i == 2 ? "floor" : "limit"
            printf " | %.3f + %.3f; main %.3f", of(row, kind, "user_ms"), of(row, kind, "system_ms"), of(row, kind, "main_ms")
        }
        print " |"
    }

    print ""
    print "Against the targets, from the medians (in brackets, the range of the CPU ratio over the rounds, each round'"'"'s program beside that round'"'"'s limit; the limit'"'"'s peak less its precomputed frames; the own work is the median `frame` of `benchFrame<Demo>`):"
    print ""
    print "| program | size | fps, share of the floor'"'"'s (≥ 98 %) | CPU, times the limit'"'"'s (≤ 1.25) | RSS over the limit'"'"'s, MB (≤ 4) | first frame (≤ 300 ms) | own work per frame (< 0.5 ms) | targets |"
    print "|---|---|---|---|---|---|---|---|"
    for (r = 1; r <= rows; r++) {
        row = order[r]
        if (!complete(row)) continue
        split(row, key, SUBSEP)
        share = of(row, "program", "fps") / of(row, "floor", "fps")
        ratio = of(row, "program", "cpu_ms") / of(row, "limit", "cpu_ms")
        low = ""; high = ""
        for (round = 1; round <= roundsOf[row]; round++) {
            if (!((row, "program", round) in cpuOfRound) || !((row, "limit", round) in cpuOfRound)) continue
            x = cpuOfRound[row, "program", round] / cpuOfRound[row, "limit", round]
            if (low == "" || x < low) low = x
            if (high == "" || x > high) high = x
        }
        over = of(row, "program", "peak_rss_mb") - (of(row, "limit", "peak_rss_mb") - of(row, "limit", "arrays_mb"))
        first = of(row, "program", "first_frame_ms")
        missed = ""
        if (share < 0.98) missed = missed " fps"
        if (ratio > 1.25) missed = missed " CPU"
        if (over > 4) missed = missed " RSS"
        if (first > 300) missed = missed " first-frame"
        own = "–"
        if (key[1] in ownWork) {
            own = sprintf("%.2g ms", ownWork[key[1]])
            if (ownWork[key[1]] >= 0.5) missed = missed " own-work"
        }
        printf "| %s | %s | %.1f %% | %.2f (%.2f to %.2f) | %+.1f | %.0f ms | %s | %s |\n", key[1], key[2], \
            share * 100, ratio, low, high, over, first, own, missed == "" ? "met" : "missed:" missed
    }

    for (r = 1; r <= rows; r++) {
        row = order[r]
        split(row, key, SUBSEP)
        if (!complete(row)) printf "\nLeft out: %s at %s, which has no figures for all three programs.\n", key[1], key[2]
        else if (row in failed) printf "\nSome runs of %s at %s failed; the medians are of the others.\n", key[1], key[2]
    }
}
' "$@"
