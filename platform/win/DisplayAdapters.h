// The display adapters of the computer: the PCI devices of the display
// class (0x03) that the kernel lists under <sysfs>/bus/pci/devices, each
// named from the PCI ID database ("vendor device", for example "NVIDIA
// Corporation GP107 [GeForce GTX 1050 Ti]") when one is installed, else by
// its numbers ("10de:1c82").
//
// Platform.ini (program folder), section [Display]:
//   SysfsRoot  the sysfs root (default /sys); tests point it at a tree of
//              their own.
//   PciIds     the PCI ID database (default the first of
//              /usr/share/misc/pci.ids and /usr/share/hwdata/pci.ids that
//              exists).
//
// Threads: any; reads files only.
#pragma once

#include <string>
#include <vector>

namespace kovren::win {

struct DisplayAdapter {
  std::string slot;      // PCI address, "0000:01:00.0"
  unsigned vendor = 0;   // PCI vendor id
  unsigned device = 0;   // PCI device id
  std::string name;      // from the ID database, or "vvvv:dddd"
};

// The adapters in slot order; empty when sysfs lists none (or cannot be
// read).
std::vector<DisplayAdapter> DisplayAdapters();

// Where DisplayAdapters looks, for messages: "display controllers of
// /sys/bus/pci/devices".
std::string DisplayAdapterSource();

// The name the ID database text `ids` gives a vendor and device ("vendor
// device", the vendor alone when the device is not listed); empty when the
// vendor is not listed.
std::string PciDeviceName(const std::string& ids, unsigned vendor, unsigned device);

}  // namespace kovren::win
