wv_bench(net_codec DEPS wv_netmatch wv_netlayer wv_core)
