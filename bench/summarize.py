#!/usr/bin/env python3
"""Figures from voxflight_bench JSON reports (each run with --benchmark_repetitions=N).

Usage: bench/summarize.py REPORT.json [more.json ...]
       bench/summarize.py --compare OLD.json [...] -- NEW.json [...]
Per profile:
  - new frames (BM_CastPath): each flight's frames drawn in flight order, one view after another;
    per frame (us) and per sample (ns, and cycles at the clock measured in the same reports);
  - repeated frame (BM_CastView, BM_CastViewReference): one viewpoint drawn again and again, the
    mean over the viewpoints of the median frame, ns per sample over all of them together;
  - the clock (BM_Clock): a chain of dependent adds, in GHz;
  - the high-resolution caster (BM_CastHighPath): ms per frame in wall-clock time, since the
    pool's threads are not the benchmark's.
Given several reports (runs taken in turns with another build, see bench/compare.sh), each figure
is the median of its value in every report. Times are processor time. --compare prints both
builds and, for each figure, the median over the rounds of NEW / OLD in that round (the reports
pair up in the order given: the first OLD with the first NEW, and so on)."""
import json
import statistics
import sys
from collections import defaultdict


def per_report(path):
    """{figure name: value} for one report, and other benchmarks' median times."""
    with open(path) as f:
        report = json.load(f)
    runs = defaultdict(list)   # name -> [processor time in ns]
    walls = defaultdict(list)  # name -> [wall-clock time in ns]
    clock = []
    extra = {}
    for b in report["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        name = b["run_name"]
        # Processor time: what another process takes of the pinned core while this one waits is
        # left out (what it leaves in the caches is not).
        unit = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        runs[name].append(b["cpu_time"] * unit)
        walls[name].append(b["real_time"] * unit)
        if "GHz" in b:
            clock.append(b["GHz"])
        extra[name] = b
    figures = {}
    repeated = defaultdict(list)  # (caster, mode) -> [(median ns, samples)]
    for name, times in runs.items():
        median = statistics.median(times)
        parts = name.split("/")
        b = extra[name]
        if parts[0] == "BM_Clock":
            figures[("clock", "GHz")] = statistics.median(clock)
        elif parts[0] == "BM_CastPath":
            mode = int(parts[2].split(":")[1])
            key = ("new frames", parts[1], mode)
            figures[key + ("samples/frame",)] = b["samples"] / b["frames"]
            figures[key + ("us/frame",)] = median / b["frames"] / 1e3
            figures[key + ("ns/sample",)] = median / b["samples"]
        elif parts[0] == "BM_CastHighPath":
            case = "/".join(p for p in parts[1:] if p != "real_time")
            figures[("high", case, "ms/frame")] = statistics.median(walls[name]) / b["frames"] / 1e6
        elif parts[0] in ("BM_CastView", "BM_CastViewReference") and len(parts) == 3:
            mode = int(parts[1].split(":")[1])
            repeated[(parts[0], mode)].append((median, b["samples"]))
        else:
            figures[("other", name, "us")] = median / 1e3
    for (caster, mode), views in repeated.items():
        label = "repeated frame" if caster == "BM_CastView" else "repeated frame, reference"
        figures[(label, "4 views", mode, "samples/frame")] = statistics.mean(v[1] for v in views)
        figures[(label, "4 views", mode, "us/frame")] = statistics.mean(v[0] for v in views) / 1e3
        figures[(label, "4 views", mode, "ns/sample")] = sum(v[0] for v in views) / sum(v[1] for v in views)
    return figures


def medians(paths):
    reports = [per_report(p) for p in paths]
    keys = {k for r in reports for k in r}
    return {k: statistics.median(r[k] for r in reports if k in r) for k in keys}


def rows(figures):
    """(label, flight, mode) -> {column: value}, in a stable order."""
    table = defaultdict(dict)
    for key, value in figures.items():
        if key[0] in ("clock", "other", "high"):
            continue
        table[key[:3]][key[3]] = value
    order = {"new frames": 0, "repeated frame": 1, "repeated frame, reference": 2}
    return sorted(table.items(), key=lambda kv: (order.get(kv[0][0], 9), kv[0][1], kv[0][2]))


def show(figures, title):
    ghz = figures.get(("clock", "GHz"))
    print(f"== {title}" + (f"   clock {ghz:.2f} GHz (dependent adds)" if ghz else ""))
    print(f"  {'':26} {'mode':>4} {'samples/frame':>13} {'us/frame':>9} {'ns/sample':>9} {'cycles/sample':>13}")
    for (label, flight, mode), v in rows(figures):
        cycles = f"{v['ns/sample'] * ghz:13.2f}" if ghz else f"{'':13}"
        print(f"  {label + ': ' + flight:26} {mode:4} {v['samples/frame']:13.0f} {v['us/frame']:9.2f}"
              f" {v['ns/sample']:9.3f} {cycles}")
    for key, value in sorted(figures.items()):
        if key[0] == "high":
            print(f"  high-resolution {key[1]:30} {value:8.3f} ms/frame (wall clock)")
    for key, value in sorted(figures.items()):
        if key[0] == "other":
            print(f"  {key[1]}: {value:.1f} us")


def compare(old_paths, new_paths):
    old, new = medians(old_paths), medians(new_paths)
    pairs = [(per_report(a), per_report(b)) for a, b in zip(old_paths, new_paths)]
    print(f"== NEW / OLD, the median of each round's ratio (below 1: the new build is faster)")
    new_rows = dict(rows(new))
    for key, v in rows(old):
        if key not in new_rows:
            continue
        label, flight, mode = key
        ratios = [b[key + ("ns/sample",)] / a[key + ("ns/sample",)] for a, b in pairs
                  if key + ("ns/sample",) in a and key + ("ns/sample",) in b]
        print(f"  {label + ': ' + flight:26} {mode:4}   ns/sample {v['ns/sample']:6.3f} -> {new_rows[key]['ns/sample']:6.3f}"
              f"   {statistics.median(ratios):5.3f}  (rounds {min(ratios):5.3f} .. {max(ratios):5.3f})")
    for key in sorted(k for k in old if k[0] == "high" and k in new):
        ratios = [b[key] / a[key] for a, b in pairs if key in a and key in b]
        print(f"  high-resolution {key[1]:30} ms/frame {old[key]:7.3f} -> {new[key]:7.3f}"
              f"   {statistics.median(ratios):5.3f}  (rounds {min(ratios):5.3f} .. {max(ratios):5.3f})")


def main(argv):
    if argv and argv[0] == "--compare":
        if "--" not in argv:
            sys.exit(__doc__)
        split = argv.index("--")
        show(medians(argv[1:split]), "OLD " + " ".join(argv[1:2]) + (" ..." if split > 2 else ""))
        show(medians(argv[split + 1:]), "NEW " + " ".join(argv[split + 1:split + 2]) + (" ..." if len(argv) > split + 2 else ""))
        compare(argv[1:split], argv[split + 1:])
    else:
        show(medians(argv), " ".join(argv))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1:])
