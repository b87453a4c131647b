#!/usr/bin/env python3
"""Per-profile figures from voxflight_bench JSON reports (each run with --benchmark_repetitions=N).

Usage: voxflight_bench --benchmark_repetitions=9 --benchmark_out=bench.json --benchmark_out_format=json
       bench/summarize.py bench.json [more.json ...]
For every caster and profile: the median time per frame of each viewpoint, the mean of those
(frame), and ns per sample over all viewpoints together (the sum of the median frame times over
the sum of their samples). Given several reports (runs taken in turns with other binaries, see
bench/compare.sh), each figure is the median of its value in every report."""
import json
import statistics
import sys
from collections import defaultdict


def per_report(path):
    """caster -> mode -> view -> (median ns per frame, samples); and the other benchmarks."""
    with open(path) as f:
        report = json.load(f)
    runs = defaultdict(list)   # (name) -> [real_time in ns]
    samples = {}
    for b in report["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"]
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        runs[name].append(b["real_time"] * scale)
        if "samples" in b:
            samples[name] = b["samples"]
    table = defaultdict(lambda: defaultdict(dict))
    others = {}
    for name, times in runs.items():
        median = statistics.median(times)
        parts = name.split("/")
        if name in samples and len(parts) == 3:
            mode = int(parts[1].split(":")[1])
            view = int(parts[2].split(":")[1])
            table[parts[0]][mode][view] = (median, samples[name])
        else:
            others[name] = (median, len(times))
    return table, others


def main(paths):
    reports = [per_report(p) for p in paths]
    casters = sorted({c for table, _ in reports for c in table})
    for caster in casters:
        print(f"{caster}: median per frame (us) by viewpoint, their mean, and ns per sample over all of them")
        modes = sorted({m for table, _ in reports for m in table.get(caster, {})})
        for mode in modes:
            tables = [table[caster][mode] for table, _ in reports if mode in table.get(caster, {})]
            views = sorted(tables[0])
            frames = [statistics.median(t[v][0] for t in tables) for v in views]
            ns = statistics.median(sum(t[v][0] for v in views) / sum(t[v][1] for v in views) for t in tables)
            shown = "  ".join(f"{t / 1e3:7.1f}" for t in frames)
            print(f"  mode {mode}: {shown}   frame {statistics.mean(frames) / 1e3:6.1f} us   {ns:5.2f} ns/sample")
    names = sorted({n for _, others in reports for n in others})
    for name in names:
        values = [others[name] for _, others in reports if name in others]
        print(f"{name}: median {statistics.median(v[0] for v in values) / 1e3:.1f} us"
              f" over {sum(v[1] for v in values)} runs")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
