# -*- coding: utf-8 -*-
# GNU General Public License v3.0+ (see COPYING or https://www.gnu.org/licenses/gpl-3.0.txt)
"""The documentation of the printer options every trel.printers module takes."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):
    DOCUMENTATION = r"""
options:
  printer:
    description:
      - A row of the printer list (the params module also takes a range C(A-B)).
    type: str
  printer_list:
    description:
      - The printer list to read instead of the utility's own.
    type: path
  port:
    description:
      - A port descriptor (C(NET,10.0.0.5), C(ttyUSB0,BAUDRATE_9600)); needs I(model).
    type: str
  model:
    description:
      - The printer's model on I(port).
    type: str
  trel:
    description:
      - The C(trel) program to run.
    type: path
    default: trel
"""
