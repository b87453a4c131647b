#!/usr/bin/env python3
"""Where the frame loop's caster spends its instructions: a callgrind dump taken with
--dump-instr=yes (and --branch-sim=yes for the mispredictions) of voxflight_callgrind_flight,
built with -g, split by what each instruction belongs to:
  sample  the per-sample loop of a run (DrawRun's loop and the span stores);
  (loop)  of which the sample loop's own line: its count and test, and its exit once a run;
  run     a run's set-up and end (its length, the targets and fog, the cell's tile, DrawRun's
          entry and exit, stepping the walk to the next run);
  ray     a ray's start and end (its steps, the target query, the walk's start, the sky);
  strips  sixteen strips into the frame (the transposes and merges);
  frame   the frame's set-up (the tables per step, the boxes near the player).
Each instruction's address is placed by its inline chain (addr2line -i) at the first frame in
src/render/cast_view.cpp, by that frame's line: the line ranges are found from the same
source file as the binary.
  bench/callgrind_split.py BINARY SOURCE_OF_CAST_VIEW DUMP [SAMPLES]
SAMPLES (the flight's sample count) adds instructions per sample."""
import re
import subprocess
import sys
from collections import defaultdict


def parse(dump):
    """Self costs per instruction address of the Cast functions, and call costs at call sites."""
    costs = defaultdict(lambda: [0] * 5)
    events = []
    fn = ''
    addr = line = 0
    in_call = False
    files = {}
    fns = {}

    def name(table, text):
        m = re.match(r'\((\d+)\)(?: (.*))?', text)
        if not m:
            return text
        if m.group(2):
            table[m.group(1)] = m.group(2)
        return table.get(m.group(1), '')

    def pos(text, last):
        if text == '*':
            return last
        if text[0] in '+-':
            return last + int(text, 0)
        return int(text, 0)

    with open(dump) as f:
        for raw in f:
            s = raw.rstrip('\n')
            if not s or s.startswith('#'):
                continue
            if s.startswith('events:'):
                events = s.split()[1:]
                continue
            key, _, rest = s.partition('=')
            if key in ('fl', 'fi', 'fe'):
                name(files, rest)
                continue
            if key == 'fn':
                fn = name(fns, rest)
                continue
            if key in ('cfn', 'cfi', 'cfl', 'cob'):
                if key == 'cfn':
                    name(fns, rest)
                continue
            if key == 'calls':
                in_call = True
                continue
            if key in ('ob', 'jump', 'jcnd') or ':' in s.split()[0]:
                continue
            parts = s.split()
            if not parts or not (parts[0][0] in '+-*0123456789'):
                continue
            addr = pos(parts[0], addr)
            line = pos(parts[1], line) if len(parts) > 1 else line
            values = [int(v) for v in parts[2:]]
            if 'Cast<' in fn:
                c = costs[addr]
                if in_call:
                    c.append(('call', values))
                else:
                    for i, v in enumerate(values):
                        c[i] += v
            in_call = False
    return costs, events


def ranges(source):
    """Line ranges of the parts of cast_view.cpp, found by their markers."""
    lines = open(source).read().split('\n')

    def find(pattern, start=0):
        for i in range(start, len(lines)):
            if re.search(pattern, lines[i]):
                return i + 1
        sys.exit(f'callgrind_split: no line matching {pattern!r} in {source}')

    step_of = find(r'^int32_t StepOf\(')
    store = find(r'inline void StoreSpan\(')
    draw = find(r'inline bool DrawRun\(')
    loop = find(r'for \(ptrdiff_t i = -count;', draw)
    loop_end = find(r'^  free_io = free;', loop)
    ray = find(r'inline int32_t CastRay\(', loop_end)
    runs = find(r'^  for \(;;\) \{', ray)
    runs_end = find(r'walk\.Skip\(count\);', runs) + 1
    strips = find(r'^void WriteStrips\(', runs_end)
    cast = find(r'^void Cast\(', strips)
    group = find(r'for \(int group = 0;', cast)
    group_end = find(r'WriteStrips<P(, true)?>\(strips', group)  # the first of the strips' calls
    group_last = find(r'WriteStrips<P(, false)?>\(strips', group_end - 1)
    # (first line, last line, part), by line alone: the function names of inlined code are not
    # always the ones the lines belong to.
    return [(step_of, step_of + 5, 'ray'), (store, store + 8, 'sample'), (draw, loop - 1, 'run'),
            (loop, loop, 'loop'), (loop + 1, loop_end - 1, 'sample'), (loop_end, ray - 1, 'run'),
            (ray, runs - 1, 'ray'), (runs, runs_end, 'run'), (runs_end + 1, strips - 1, 'ray'),
            (strips, cast - 1, 'strips'), (group + 1, group_end - 1, 'ray'), (group_end, group_last, 'strips')]


def classify(line, parts):
    for first, last, part in parts:
        if first <= line <= last:
            return part
    return 'frame'


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    binary, source, dump = sys.argv[1:4]
    samples = int(sys.argv[4]) if len(sys.argv) == 5 else 0
    costs, events = parse(dump)
    r = ranges(source)
    addrs = sorted(costs)
    # addr2line -a -i prints each address, then a (function, file:line) pair per frame of its
    # inline chain, innermost first.
    totals = defaultdict(lambda: [0] * len(events))
    place = {}
    chunk = 2000
    for start in range(0, len(addrs), chunk):
        part = addrs[start:start + chunk]
        script = ''.join(f'{hex(a)}\n' for a in part)
        res = subprocess.run(['addr2line', '-a', '-i', '-f', '-C', '-e', binary], input=script,
                             capture_output=True, text=True, check=True).stdout.split('\n')
        current = None
        chain = []
        for row in res + ['0x']:
            if row.startswith('0x'):
                if current is not None:
                    place[current] = chain
                current = int(row, 16) if row != '0x' else None
                chain = []
            elif row:
                chain.append(row)
    for a in addrs:
        chain = place.get(a, [])
        frames = list(zip(chain[0::2], chain[1::2]))
        kind = 'frame'
        for _, where in frames:
            m = re.match(r'(.*):(\d+)', where)
            if m and m.group(1).endswith('render/cast_view.cpp'):
                kind = classify(int(m.group(2)), r)
                break
        c = costs[a]
        for i in range(len(events)):
            totals[kind][i] += c[i]
        for extra in c[5:]:
            if isinstance(extra, tuple):
                for i, v in enumerate(extra[1][:len(events)]):
                    totals[kind][i] += v
    whole = [sum(totals[k][i] for k in totals) for i in range(len(events))]
    print(f'{"part":8s} ' + ' '.join(f'{e:>14s}' for e in events) + ('   Ir/sample  Bcm/sample' if samples else ''))
    # The loop's own line (its count, its test and its exit, missed about once a run) is part of
    # the per-sample loop; it is also shown alone.
    for i in range(len(events)):
        totals['sample'][i] += totals['loop'][i]
    for kind in ('sample', ' loop', 'run', 'ray', 'strips', 'frame'):
        t = totals[kind.strip()]
        extra = f'   {t[0] / samples:9.2f}  {t[2] / samples:10.3f}' if samples and len(t) > 2 else ''
        print(f'{kind:8s} ' + ' '.join(f'{v:14d}' for v in t) + extra)
    extra = f'   {whole[0] / samples:9.2f}  {whole[2] / samples:10.3f}' if samples and len(whole) > 2 else ''
    print(f'{"total":8s} ' + ' '.join(f'{v:14d}' for v in whole) + extra)


main()
