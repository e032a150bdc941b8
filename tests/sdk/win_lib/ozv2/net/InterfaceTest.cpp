// Network interfaces: the interface queries of ozv_net_ctrl and the boot-time address
// configuration, over a scripted platform layer, and the queries over this machine's own
// adapters.
#include "sdk/win_lib/ozv2/NetTestSupport.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>

#include <array>
#include <cstring>
#include <vector>

using nettest::Code;
using nettest::Ip;
using ozvtest::LogCapture;

namespace
{

// The scripted platform: its adapters, DNS servers and the addresses added and deleted.
struct FakePlatform
{
    std::vector<net_adapter> adapters;
    std::int32_t adapters_result = 0; // a code to answer instead of the list, when negative
    ozv_net_dns dns = {{0, 0}};
    std::int32_t add_error = 0;
    struct Added
    {
        std::uint32_t if_index;
        std::uint32_t addr;
        std::uint32_t mask;
    };
    std::vector<Added> added;
    std::vector<std::uint64_t> deleted;
};
FakePlatform g_fake;

std::int32_t FakeAdapters(net_adapter* out, std::int32_t max)
{
    if (g_fake.adapters_result < 0)
        return g_fake.adapters_result;
    std::int32_t n = 0;
    for (const net_adapter& a : g_fake.adapters)
        if (n < max)
            out[n++] = a;
    return n;
}

std::int32_t FakeDns(ozv_net_dns* out)
{
    *out = g_fake.dns;
    return 0;
}

std::int32_t FakeAdd(std::uint32_t if_index, std::uint32_t addr, std::uint32_t mask, std::uint64_t* context)
{
    if (g_fake.add_error != 0)
        return g_fake.add_error;
    g_fake.added.push_back({if_index, addr, mask});
    *context = g_fake.added.size();
    // The new address shows on the adapter from now on.
    for (net_adapter& a : g_fake.adapters)
        if (a.if_index == if_index && a.nr_addr < NET_ADAPTER_MAX_ADDR)
        {
            a.addr[a.nr_addr] = addr;
            a.mask[a.nr_addr] = mask;
            a.nr_addr += 1;
        }
    return 0;
}

std::int32_t FakeDelete(std::uint64_t context)
{
    g_fake.deleted.push_back(context);
    return 0;
}

const net_if_platform kFake = {FakeAdapters, FakeDns, FakeAdd, FakeDelete};

net_adapter Adapter(std::uint32_t index, std::uint8_t mac_last, std::uint32_t addr, std::uint32_t mask)
{
    net_adapter a = {};
    a.if_index = index;
    const std::uint8_t mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, mac_last};
    std::memcpy(a.mac, mac, 6);
    if (addr != 0)
    {
        a.nr_addr = 1;
        a.addr[0] = addr;
        a.mask[0] = mask;
    }
    return a;
}

class Interfaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_fake = FakePlatform();
        net_if_set_platform(&kFake);
    }
    void TearDown() override
    {
        net_if_set_platform(nullptr);
        ozv_net_ctrl(OZV_NET_CTRL_REFRESH, nullptr, 0);
    }
};

TEST_F(Interfaces, ItemsPerAdapterAndTheRoomTheyNeed)
{
    g_fake.adapters.push_back(Adapter(2, 0x5e, Ip(192, 0, 2, 7), Ip(255, 255, 255, 0)));
    g_fake.adapters.back().gateway = Ip(192, 0, 2, 1);
    g_fake.adapters.push_back(Adapter(3, 0x5f, Ip(192, 168, 1, 5), Ip(255, 255, 0, 0)));
    g_fake.dns = {{Ip(10, 0, 0, 53), Ip(10, 0, 0, 54)}};
    ASSERT_EQ(ozv_net_ctrl(OZV_NET_CTRL_REFRESH, nullptr, 0), 2);

    std::uint8_t macs[12] = {};
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_MAC, macs, 12), 12);
    EXPECT_EQ(macs[5], 0x5e);
    EXPECT_EQ(macs[11], 0x5f);
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_MAC, macs, 11), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: ctrl: sz_buf(11) < 12"));
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_IPADDR, nullptr, 8), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: ctrl: buf==NULL"));

    std::uint32_t words[2] = {};
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_IPADDR, words, 8), 8);
    EXPECT_EQ(words[0], Ip(192, 0, 2, 7));
    EXPECT_EQ(words[1], Ip(192, 168, 1, 5));
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_BROADCAST, words, 8), 8);
    EXPECT_EQ(words[0], Ip(192, 0, 2, 255));
    EXPECT_EQ(words[1], Ip(192, 168, 255, 255));
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_NETMASK, words, 8), 8);
    EXPECT_EQ(words[1], Ip(255, 255, 0, 0));
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_GATEWAY, words, 8), 8);
    EXPECT_EQ(words[0], Ip(192, 0, 2, 1));
    EXPECT_EQ(words[1], 0u);
    std::uint8_t kinds[2] = {};
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_KIND, kinds, 2), 2);
    EXPECT_EQ(kinds[0], 2);
    EXPECT_EQ(kinds[1], 3);

    ozv_net_ifconfig records[2] = {};
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_IFCONFIG, records, sizeof records), 56);
    EXPECT_EQ(records[1].valid, 1);
    EXPECT_EQ(records[1].ipaddr, Ip(192, 168, 1, 5));

    std::uint32_t dns = 0;
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_DNS1, &dns, 4), 4);
    EXPECT_EQ(dns, Ip(10, 0, 0, 53));
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_DNS2, &dns, 4), 4);
    EXPECT_EQ(dns, Ip(10, 0, 0, 54));
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_DNS2, &dns, 3), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("ctrl: sz_buf(3) < 4"));

    EXPECT_EQ(ozv_net_ctrl(11, words, 8), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: ctrl: illegal tag=11"));
}

TEST_F(Interfaces, AddressKinds)
{
    // DHCP with a server; DHCP without a known server inside 192.168/16; a broadcast server
    // counts as none; another address; no address at all.
    g_fake.adapters.push_back(Adapter(1, 1, Ip(10, 1, 2, 3), Ip(255, 0, 0, 0)));
    g_fake.adapters.back().dhcp_enabled = 1;
    g_fake.adapters.back().dhcp_server = Ip(10, 0, 0, 1);
    g_fake.adapters.push_back(Adapter(2, 2, Ip(192, 168, 1, 5), Ip(255, 255, 255, 0)));
    g_fake.adapters.back().dhcp_enabled = 1;
    g_fake.adapters.push_back(Adapter(3, 3, Ip(10, 9, 9, 9), Ip(255, 255, 255, 0)));
    g_fake.adapters.back().dhcp_enabled = 1;
    g_fake.adapters.back().dhcp_server = 0xFFFFFFFFu;
    g_fake.adapters.push_back(Adapter(4, 4, 0, 0));
    ASSERT_EQ(ozv_net_ctrl(OZV_NET_CTRL_REFRESH, nullptr, 0), 4);
    ozv_net_ifconfig r[4] = {};
    ASSERT_EQ(ozv_net_ctrl(OZV_NET_CTRL_IFCONFIG, r, sizeof r), 112);
    EXPECT_EQ(r[0].kind, 1);
    EXPECT_EQ(r[0].dhcp_server, Ip(10, 0, 0, 1));
    EXPECT_EQ(r[1].kind, 3);
    EXPECT_EQ(r[1].dhcp_server, 0u);
    EXPECT_EQ(r[2].kind, 2);
    EXPECT_EQ(r[2].dhcp_server, 0u);
    EXPECT_EQ(r[3].valid, 0);
    EXPECT_EQ(r[3].kind, 0);
    EXPECT_EQ(r[3].mac[5], 4);
    EXPECT_EQ(r[3].broadcast, 0u);
}

TEST_F(Interfaces, NoAdaptersAndAFailedRead)
{
    ASSERT_EQ(ozv_net_ctrl(OZV_NET_CTRL_REFRESH, nullptr, 0), 0);
    std::uint32_t word = 0xABCDu;
    for (std::int32_t kind = 0; kind <= 7; ++kind)
        EXPECT_EQ(ozv_net_ctrl(kind, &word, 4), 0);
    EXPECT_EQ(word, 0xABCDu);

    // A failed read is returned and leaves the list it had.
    g_fake.adapters.push_back(Adapter(1, 1, Ip(192, 0, 2, 9), Ip(255, 255, 255, 0)));
    ASSERT_EQ(ozv_net_ctrl(OZV_NET_CTRL_REFRESH, nullptr, 0), 1);
    g_fake.adapters_result = Code(SC_OTHER);
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_REFRESH, nullptr, 0), Code(SC_OTHER));
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_IPADDR, &word, 4), Code(SC_OTHER));
    g_fake.adapters_result = 0;
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_IPADDR, &word, 4), 4);
    EXPECT_EQ(word, Ip(192, 0, 2, 9));
}

// A "/network" tree for the boot-time configuration.
class NetworkTree
{
public:
    NetworkTree() : buffer_(8192)
    {
        tree_ = property_create(0x17, buffer_.data(), static_cast<std::uint32_t>(buffer_.size() * 8));
        root_ = property_node_create(tree_, nullptr, PROPERTY_TYPE_VOID, "/network");
    }
    void U8(const char* path, unsigned v) { property_node_create(nullptr, root_, PROPERTY_TYPE_U8, path, v); }
    void Str(const char* path, const char* v) { property_node_create(nullptr, root_, PROPERTY_TYPE_STR, path, v); }
    property* Tree() { return tree_; }

private:
    std::vector<std::uint64_t> buffer_;
    property* tree_ = nullptr;
    property_node* root_ = nullptr;
};

TEST_F(Interfaces, BootAddsTheIdAddressToTheAdapterOfItsNumber)
{
    g_fake.adapters.push_back(Adapter(7, 1, Ip(192, 0, 2, 7), Ip(255, 255, 255, 0)));
    g_fake.adapters.push_back(Adapter(9, 2, Ip(192, 0, 2, 8), Ip(255, 255, 255, 0)));
    NetworkTree t;
    t.U8("nr_eth", 4);
    t.Str("eth0/proto", "dhcp");
    t.Str("eth1/proto", "id");
    t.U8("eth1/group", 3);
    t.U8("eth1/id", 20);
    // eth2 has no proto; eth3 asks for an address an adapter already has.
    t.Str("eth3/proto", "id");
    t.U8("eth3/group", 3);
    t.U8("eth3/id", 20);
    LogCapture::Get().Clear();
    ASSERT_EQ(net_if_boot(t.Tree()), 0);
    ASSERT_EQ(g_fake.added.size(), 1u);
    EXPECT_EQ(g_fake.added[0].if_index, 9u);
    EXPECT_EQ(g_fake.added[0].addr, Ip(192, 168, 3, 20));
    EXPECT_EQ(g_fake.added[0].mask, Ip(255, 255, 255, 0));
    EXPECT_TRUE(LogCapture::Get().Contains("I:net: boot: no proto of #2."));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: boot: already has that addr of #3."));

    // The refreshed list shows the new address on the adapter; the back end's shutdown removes
    // what the boot added.
    std::uint32_t words[2] = {};
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_REFRESH, nullptr, 0), 2);
    EXPECT_EQ(ozv_net_ctrl(OZV_NET_CTRL_IPADDR, words, 8), 8);
    EXPECT_EQ(words[1], Ip(192, 0, 2, 8));
    net_if_shutdown();
    EXPECT_EQ(g_fake.deleted.size(), 1u);
}

TEST_F(Interfaces, BootSkipsWhatCannotBeAdded)
{
    g_fake.adapters.push_back(Adapter(7, 1, Ip(192, 0, 2, 7), Ip(255, 255, 255, 0)));
    NetworkTree t;
    t.U8("nr_eth", 2);
    t.Str("eth0/proto", "id");
    t.U8("eth0/group", 1);
    t.U8("eth0/id", 2);
    t.Str("eth1/proto", "id");
    t.U8("eth1/group", 1);
    t.U8("eth1/id", 3);
    g_fake.add_error = 17;
    LogCapture::Get().Clear();
    ASSERT_EQ(net_if_boot(t.Tree()), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: add_ip_addr: err 17."));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: boot: can't add ip address on #0."));
    // No adapter has number 1.
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: boot: can't add ip address on #1."));
    EXPECT_TRUE(g_fake.added.empty());
    net_if_shutdown();
    EXPECT_TRUE(g_fake.deleted.empty());
}

TEST(InterfacesDeathTest, MissingKeysStopTheBoot)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    struct Case
    {
        std::function<void(NetworkTree&)> fill;
        const char* message;
    };
    const Case cases[] = {
        {[](NetworkTree& t) { t.Str("other", "x"); }, "F:net: boot: no nr_eth."},
        {[](NetworkTree& t) {
             t.U8("nr_eth", 1);
             t.Str("eth0/proto", "wifi");
         },
         "F:net: boot: bad proto of #0."},
        {[](NetworkTree& t) {
             t.U8("nr_eth", 1);
             t.Str("eth0/proto", "id");
             t.U8("eth0/id", 4);
         },
         "F:net: boot: no group of #0."},
        {[](NetworkTree& t) {
             t.U8("nr_eth", 1);
             t.Str("eth0/proto", "id");
             t.U8("eth0/group", 4);
         },
         "F:net: boot: no id of #0."},
        {[](NetworkTree& t) {
             t.U8("nr_eth", 1);
             t.Str("eth0/proto", "static");
         },
         "F:net: boot: no ipaddr of #0."},
    };
    for (const Case& c : cases)
    {
        EXPECT_EXIT(
            {
                nettest::ExitOnFatal();
                g_fake = FakePlatform();
                g_fake.adapters.push_back(Adapter(10, 1, Ip(192, 0, 2, 1), Ip(255, 255, 255, 0)));
                net_if_set_platform(&kFake);
                NetworkTree t;
                c.fill(t);
                net_if_boot(t.Tree());
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

TEST(InterfacesHost, ListsThisMachinesAdapters)
{
    net_if_set_platform(nullptr);
    ASSERT_GE(ozv_net_ctrl(OZV_NET_CTRL_REFRESH, nullptr, 0), 0);
    // The adapters are the interfaces with a link-layer address other than loopback.
    struct ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    std::vector<std::array<std::uint8_t, 6>> macs;
    for (struct ifaddrs* i = list; i != nullptr; i = i->ifa_next)
        if (i->ifa_addr != nullptr && i->ifa_addr->sa_family == AF_PACKET && !(i->ifa_flags & IFF_LOOPBACK))
        {
            std::array<std::uint8_t, 6> mac = {};
            std::memcpy(mac.data(), reinterpret_cast<const sockaddr_ll*>(i->ifa_addr)->sll_addr, 6);
            macs.push_back(mac);
        }
    freeifaddrs(list);
    std::size_t expected = std::min<std::size_t>(macs.size(), 8);
    std::vector<ozv_net_ifconfig> records(8);
    std::int32_t n = ozv_net_ctrl(OZV_NET_CTRL_IFCONFIG, records.data(), 8 * 28);
    ASSERT_EQ(n, static_cast<std::int32_t>(expected * 28));
    for (std::size_t k = 0; k < expected; ++k)
    {
        std::array<std::uint8_t, 6> mac = {};
        std::memcpy(mac.data(), records[k].mac, 6);
        EXPECT_NE(std::find(macs.begin(), macs.end(), mac), macs.end());
        if (records[k].valid)
        {
            EXPECT_EQ(records[k].broadcast, records[k].ipaddr | ~records[k].netmask);
        }
    }
}

} // namespace
