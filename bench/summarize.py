#!/usr/bin/env python3
"""Per-profile figures from a voxflight_bench JSON report (run with --benchmark_repetitions=N).

Usage: voxflight_bench --benchmark_repetitions=9 --benchmark_out=bench.json --benchmark_out_format=json
       bench/summarize.py bench.json
For every caster and profile: the median time per frame of each viewpoint, and ns per sample over
all viewpoints together (the sum of the median frame times over the sum of their samples)."""
import json
import statistics
import sys
from collections import defaultdict


def main(path):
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
    table = defaultdict(lambda: defaultdict(dict))  # caster -> mode -> view -> (ns, samples)
    others = []
    for name, times in runs.items():
        median = statistics.median(times)
        parts = name.split("/")
        if name in samples and len(parts) == 3:
            mode = int(parts[1].split(":")[1])
            view = int(parts[2].split(":")[1])
            table[parts[0]][mode][view] = (median, samples[name])
        else:
            others.append((name, median, len(times)))
    for caster in sorted(table):
        print(f"{caster}: median per frame (us) by viewpoint, and ns per sample over all of them")
        for mode in sorted(table[caster]):
            views = table[caster][mode]
            total_ns = sum(t for t, _ in views.values())
            total_samples = sum(s for _, s in views.values())
            frames = "  ".join(f"{views[v][0] / 1e3:7.1f}" for v in sorted(views))
            print(f"  mode {mode}: {frames}   {total_ns / total_samples:5.2f} ns/sample")
    for name, median, n in sorted(others):
        print(f"{name}: median {median / 1e3:.1f} us over {n} runs")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
