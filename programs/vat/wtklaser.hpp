// WTKLASER: a finished print file printed over the preprinted-form overlays
// of a PCL laser printer (model, print file, port; a negative port is a mass
// run). The print file is gone afterwards.
//
// Until the laser job lands the call prints nothing and leaves the file alone.
#pragma once
#include <string>

namespace vardo {

void WTKLASER(std::string& model, std::string& file, int& port);

}  // namespace vardo
