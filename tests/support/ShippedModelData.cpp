/*
 * Points the process-wide AppFilesPath, ToolType and OemCo at the source tree's files/, the Label
 * tool type and an empty OemCo, then loads the extensions and protocol lists. The destructor
 * empties both lists and restores the three saved settings.
 */
#include "support/ShippedModelData.h"
#include "caps/Capabilities.h"
#include "caps/EditionFiles.h"
#include "core/mdlGlobal.h"
#include "paths/TestPaths.h"
#include "protocol/ProtocolDetection.h"

ShippedModelData::ShippedModelData() : filesPath_(AppFilesPath), toolType_(ToolType), oemCo_(OemCo)
{
    AppFilesPath = TrelSourceDir() + QStringLiteral("/files/");
    ToolType = QStringLiteral("Label");
    OemCo.clear();
    InstallCapabilityExtensions();
    LoadAskedProtocolLists();
    // The edition is created from ToolType and OemCo, so those must be set before this call.
    LoadProtocolModelLists(*CreateEdition(ToolType, OemCo));
}

ShippedModelData::~ShippedModelData()
{
    AskedProtocolModels = {};
    ProtocolLists = {};
    AppFilesPath = filesPath_;
    ToolType = toolType_;
    OemCo = oemCo_;
}
