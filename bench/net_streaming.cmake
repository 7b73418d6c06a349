wv_bench(net_streaming DEPS wv_netmatch wv_netlayer wv_core)
