// Every input the fuzz targets ever failed on is kept under fixtures/regressions,
// named <target>-<what>.<ext>, and replayed here through the same property.
#include "../../fuzz/BinaryDatapacketProperty.h"
#include "../../fuzz/Cp932TextProperty.h"
#include "../../fuzz/IssuedRegisterProperty.h"
#include "../../fuzz/LockFileProperty.h"
#include "../../fuzz/SettingsFileProperty.h"
#include "../../fuzz/TableCsvProperty.h"
#include "../../fuzz/XmlDatapacketProperty.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using Property = std::function<std::string(const uint8_t*, size_t)>;

// Maps each fuzz target name, the part of a file name before the first '-', to its property
// function; the static map is built on the first call and reused after that.
const std::map<QString, Property>& properties() {
    static const std::map<QString, Property> all = {
        {QStringLiteral("datapacket_binary"), fuzzsupport::checkBinaryDatapacket},
        {QStringLiteral("datapacket_xml"), fuzzsupport::checkXmlDatapacket},
        {QStringLiteral("settings_file"), fuzzsupport::checkSettingsFile},
        {QStringLiteral("table_csv"), fuzzsupport::checkTableCsv},
        {QStringLiteral("cp932_text"), fuzzsupport::checkCp932Text},
        {QStringLiteral("lock_file"), fuzzsupport::checkLockFile},
        {QStringLiteral("issued_register"), fuzzsupport::checkIssuedRegister},
    };
    return all;
}

TEST(RegressionReplay, EveryKeptInputHoldsItsProperty) {
    const QDir dir(QStringLiteral(LEDORA_FIXTURES_DIR "/regressions"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // An empty folder would make the loop below check nothing, so it fails the test instead.
    ASSERT_FALSE(files.isEmpty()) << "no regression inputs in " << qPrintable(dir.path());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        // section(0, 0) takes the text before the first '-': "table_csv-quote.csv" gives
        // "table_csv".
        const auto property = properties().find(name.section(QLatin1Char('-'), 0, 0));
        ASSERT_NE(property, properties().end()) << "the name does not start with a fuzz target";
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The test expects the property to return an empty string for each kept input; any other
        // text is a failure description and is shown by the EXPECT.
        EXPECT_EQ(property->second(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                   size_t(bytes.size())),
                  "");
    }
}

} // namespace
