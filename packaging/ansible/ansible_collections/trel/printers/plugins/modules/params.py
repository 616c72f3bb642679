#!/usr/bin/python
# -*- coding: utf-8 -*-
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
"""Apply printer settings with `trel params apply`."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: params
short_description: Keep a printer's parameter settings as a settings file says
description:
  - Runs C(trel params apply) on the host, which reads each printer as its parameter window
    does and writes only the settings whose value differs from what the printer reported.
  - A second run with the same settings writes nothing and reports no change.
  - Supports check mode (read and compare only) and diff mode (each field before and after).
  - A value the printer did not report is never written; the printer is then reported failed.
version_added: "1.0.0"
options:
  src:
    description:
      - A settings file on the host, as C(trel params export) writes it or as
        C(trel params show) prints it (C(NAME=VALUE) lines); it may name a subset of the fields.
      - Exactly one of I(src) and I(settings) is given.
    type: path
  settings:
    description:
      - The settings inline, field name to value, by the names C(trel params show) prints.
    type: dict
  targets:
    description:
      - A file of printers (JSON Lines, CSV with a C(descriptor,model) header, or printer-list rows).
    type: path
  concurrency:
    description:
      - Printers at once.
    type: int
    default: 8
  max_fail_percent:
    description:
      - Start no more printers once more than this share of them failed.
    type: int
    default: 100
extends_documentation_fragment:
  - trel.printers.target
author:
  - Trel Utility developers
"""

EXAMPLES = r"""
- name: The label printers of line 2 keep the site profile
  trel.printers.params:
    printer: 0-9
    src: /etc/trel/site-profile.ini

- name: One printer, inline
  trel.printers.params:
    port: NET,10.0.0.5
    model: Oak100
    settings:
      density: 12
      speed: 4
"""

RETURN = r"""
printers:
  description: One result per printer, as C(trel params apply --json) gives it.
  returned: always
  type: list
  elements: dict
  sample:
    - target: {row: 3, descriptor: "NET,10.0.0.5", model: Oak100}
      changed: true
      failed: false
      msg: changed
      rc: 0
      diff: {density: {before: "8", after: "12"}}
"""

import json
import os
import tempfile

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.trel.printers.plugins.module_utils.trel_target import TARGET_ARGUMENTS, target_args


def settings_file(settings):
    """Writes inline settings as NAME=VALUE lines; the caller removes the file."""
    handle, path = tempfile.mkstemp(prefix="trel-settings-", suffix=".ini")
    with os.fdopen(handle, "w", encoding="utf-8") as out:
        for name, value in settings.items():
            if isinstance(value, bool):
                value = "on" if value else "off"
            out.write("%s=%s\n" % (name, value))
    return path


def command(module, path):
    params = module.params
    args = [params["trel"], "params", "apply", path, "--json",
            "--concurrency", str(params["concurrency"]),
            "--max-fail-percent", str(params["max_fail_percent"])]
    args += target_args(params)
    if params["targets"] is not None:
        args += ["--targets", params["targets"]]
    if module.check_mode:
        args.append("--check")
    return args


def diff_of(printers):
    """Before and after as Ansible's diff mode shows them: one line per field and printer."""
    before, after = [], []
    for printer in printers:
        name = printer.get("target", {}).get("descriptor") or "?"
        for field, change in sorted(printer.get("diff", {}).items()):
            before.append("%s %s=%s\n" % (name, field, change.get("before")))
            after.append("%s %s=%s\n" % (name, field, change.get("after")))
    return {"before": "".join(before), "after": "".join(after)}


def main():
    module = AnsibleModule(
        argument_spec=dict(
            src=dict(type="path"),
            settings=dict(type="dict"),
            targets=dict(type="path"),
            concurrency=dict(type="int", default=8),
            max_fail_percent=dict(type="int", default=100),
            **TARGET_ARGUMENTS
        ),
        required_one_of=[("src", "settings"), ("printer", "port", "targets")],
        mutually_exclusive=[("src", "settings"), ("printer", "port", "targets")],
        required_together=[("port", "model")],
        supports_check_mode=True,
    )
    path = module.params["src"] or settings_file(module.params["settings"])
    try:
        rc, out, err = module.run_command(command(module, path))
    finally:
        if module.params["src"] is None:
            os.unlink(path)
    printers = []
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("{"):
            printers.append(json.loads(line))
    result = dict(
        changed=any(p.get("changed") or (module.check_mode and p.get("diff")) for p in printers),
        printers=printers,
        rc=rc,
        stderr=err,
    )
    if module._diff:
        result["diff"] = diff_of(printers)
    if rc != 0:
        failed = [p for p in printers if p.get("failed")]
        reason = "; ".join(p.get("msg", "") for p in failed) or err.strip() or "trel exited %d" % rc
        module.fail_json(msg=reason, **result)
    module.exit_json(**result)


if __name__ == "__main__":
    main()
