#!/usr/bin/python
# -*- coding: utf-8 -*-
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
"""The printers' inventory records as facts, from `trel inventory --format json`."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
---
module: inventory_facts
short_description: Read printers' inventory records as facts
description:
  - Runs C(trel inventory --format json) on the host and sets the fact C(trel_printers) to its
    records, one per printer in the order given, with whether it answered, its firmware, serial,
    state and reasons, printed metres and network settings (see trel's docs/inventory.md).
  - A printer that does not answer is a record with C(reachable) false and its C(error); the
    task still succeeds, so a playbook can act on the others. A value the printer did not
    report is absent or null, never 0.
  - Nothing is written to the printers, so check mode runs the task as it is.
version_added: "1.0.0"
options:
  all:
    description:
      - Every printer of the printer list.
    type: bool
  targets:
    description:
      - A file of printers on the host (JSON Lines, CSV with a C(descriptor,model) header, or
        printer-list lines).
    type: path
  concurrency:
    description:
      - Printers probed at once.
    type: int
    default: 32
  timeout:
    description:
      - One printer's probe, in milliseconds.
    type: int
    default: 5000
extends_documentation_fragment:
  - trel.printers.target
author:
  - Trel Utility developers
"""

EXAMPLES = r"""
- name: The site's printers
  trel.printers.inventory_facts:
    all: true

- name: Printers out of labels
  ansible.builtin.debug:
    msg: "{{ trel_printers | selectattr('printer_state_reasons', 'defined')
             | selectattr('printer_state_reasons', 'contains', 'media-empty')
             | map(attribute='target.descriptor') | list }}"
"""

RETURN = r"""
ansible_facts:
  description: The fact C(trel_printers), a list of inventory records (schema C(trel.printer.v1)).
  returned: success
  type: dict
  sample:
    trel_printers:
      - schema: trel.printer.v1
        target: {row: 0, descriptor: "NET,10.0.0.5", model: Oak100}
        reachable: true
        firmware: 2.1.0
        printer_state: idle
not_answering:
  description: How many printers did not answer (not C(unreachable), which Ansible keeps for hosts).
  returned: success
  type: int
  sample: 0
"""

import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.trel.printers.plugins.module_utils.trel_target import TARGET_ARGUMENTS, target_args

# trel inventory's exit code when every record was printed but some printer did not answer.
SOME_PRINTERS_FAILED = 1


def main():
    module = AnsibleModule(
        argument_spec=dict(
            all=dict(type="bool"),
            targets=dict(type="path"),
            concurrency=dict(type="int", default=32),
            timeout=dict(type="int", default=5000),
            **TARGET_ARGUMENTS
        ),
        mutually_exclusive=[("printer", "port", "all", "targets")],
        required_one_of=[("printer", "port", "all", "targets")],
        required_together=[("port", "model")],
        supports_check_mode=True,
    )
    params = module.params
    args = [params["trel"], "inventory", "--format", "json", "--concurrency", str(params["concurrency"]),
            "--timeout", str(params["timeout"])]
    if params["all"]:
        args.append("--all")
    if params["targets"] is not None:
        args += ["--targets", params["targets"]]
    args += target_args(params)
    rc, out, err = module.run_command(args)
    try:
        records = json.loads(out) if rc in (0, SOME_PRINTERS_FAILED) else None
    except ValueError:
        records = None
    if not isinstance(records, list):
        module.fail_json(msg=err.strip() or "trel exited %d" % rc, rc=rc, stdout=out, stderr=err)
    not_answering = len([record for record in records if not record.get("reachable")])
    # Neither rc nor unreachable in the result: Ansible counts a task with a non-zero rc as
    # failed and one that says unreachable as a lost host, while a printer that does not answer
    # is a record here, not a failure of the host.
    module.exit_json(changed=False, ansible_facts=dict(trel_printers=records), not_answering=not_answering, stderr=err)


if __name__ == "__main__":
    main()
