#!/usr/bin/python3
"""What one ctest run of scripts/test.sh gives to read: a line per suite, every failure in full.

  test_summary.py NAME JUNIT_XML TESTS_JSON TOTALS

JUNIT_XML is ctest's --output-junit file, TESTS_JSON what `ctest --show-only=json-v1` printed (the
suite of a test is its label; a test without one is a suite of its own). One line
"NAME PASSED FAILED SKIPPED" is appended to TOTALS for the closing line of the run.
"""
import collections
import json
import sys
import xml.etree.ElementTree as ElementTree


def suites_by_test(tests_json):
    with open(tests_json, encoding="utf-8") as f:
        tests = json.load(f)["tests"]
    suite = {}
    for test in tests:
        labels = [p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"]
        suite[test["name"]] = labels[0][0] if labels and labels[0] else test["name"]
    return suite


def main():
    name, junit, tests_json, totals = sys.argv[1:5]
    suite_of = suites_by_test(tests_json)
    counts = collections.OrderedDict()
    failures = []
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        test = case.get("name")
        suite = suite_of.get(test, test)
        count = counts.setdefault(suite, {"passed": 0, "failed": 0, "skipped": 0, "time": 0.0})
        count["time"] += float(case.get("time") or 0)
        status = case.get("status")
        if case.find("failure") is not None or status == "fail":
            count["failed"] += 1
            output = case.findtext("system-out") or ""
            failures.append((suite, test, case.find("failure"), output))
        elif status in ("notrun", "disabled") or case.find("skipped") is not None:
            count["skipped"] += 1
        else:
            count["passed"] += 1

    for suite in sorted(counts):
        c = counts[suite]
        parts = [f"{c['passed']} passed"]
        if c["failed"]:
            parts.append(f"{c['failed']} FAILED")
        if c["skipped"]:
            parts.append(f"{c['skipped']} not run")
        print(f"  {name:<6} {suite:<34} {', '.join(parts):<30} {c['time']:8.1f} s")
    for suite, test, failure, output in failures:
        why = failure.get("message", "") if failure is not None else ""
        print(f"\n---- {name}: {suite}: {test} failed {('(' + why + ')') if why else ''}")
        print(output.rstrip())
        print(f"---- end of {test}")

    with open(totals, "a", encoding="utf-8") as f:
        f.write(f"{name} {sum(c['passed'] for c in counts.values())} "
                f"{sum(c['failed'] for c in counts.values())} {sum(c['skipped'] for c in counts.values())}\n")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
