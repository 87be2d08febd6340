<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Simplified Chinese texts of the interface, written by scripts/regenerate-zh-hans from the
     keys of mirvak_en.ts and the entries of mirvak_zh_Hant.ts (OpenCC tw2s.json, then the
     script's corrections). Do not edit: change the script or mirvak_zh_Hant.ts and run it
     again. -->
<TS version="2.1" language="zh_CN" sourcelanguage="zh_TW">
<context>
    <name>MIRVAK</name>
    <message>
        <source>無法建立資料夾「%@」。</source>
        <translation>无法建立文件夹“%@”。</translation>
    </message>
    <message>
        <source>關於 MIRVAK.qx</source>
        <translation>关于 MIRVAK.qx</translation>
    </message>
    <message>
        <source>關於 %@</source>
        <translation>关于 %@</translation>
    </message>
    <message>
        <source>版本 %@</source>
        <translation>版本 %@</translation>
    </message>
    <message>
        <source>基於 Brisklet · TINVA.qx 配方資源</source>
        <translation>基于 Brisklet · TINVA.qx 配方资源</translation>
    </message>
    <message>
        <source>重新開啟時，自動返回上次瀏覽的相片。</source>
        <translation>重新开启时，自动返回上次浏览的相片。</translation>
    </message>
    <message>
        <source>檔案</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>編輯</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>顯示方式</source>
        <translation>显示方式</translation>
    </message>
    <message>
        <source>視窗</source>
        <translation>窗口</translation>
    </message>
    <message>
        <source>輔助說明</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>設定⋯</source>
        <translation>设定…</translation>
    </message>
    <message>
        <source>結束 MIRVAK.qx</source>
        <translation>结束 MIRVAK.qx</translation>
    </message>
    <message>
        <source>開啟相片或資料夾⋯</source>
        <translation>开启相片或文件夹…</translation>
    </message>
    <message>
        <source>最近開啟</source>
        <translation>最近开启</translation>
    </message>
    <message>
        <source>清除選單</source>
        <translation>清除菜单</translation>
    </message>
    <message>
        <source>開啟相機⋯</source>
        <translation>开启相机…</translation>
    </message>
    <message>
        <source>新增視窗</source>
        <translation>新增窗口</translation>
    </message>
    <message>
        <source>複製視窗</source>
        <translation>复制窗口</translation>
    </message>
    <message>
        <source>關閉視窗</source>
        <translation>关闭窗口</translation>
    </message>
    <message>
        <source>關閉全部</source>
        <translation>关闭全部</translation>
    </message>
    <message>
        <source>在檔案管理員中顯示</source>
        <translation>在文件管理器中显示</translation>
    </message>
    <message>
        <source>儲存副本⋯</source>
        <translation>储存副本…</translation>
    </message>
    <message>
        <source>複製</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>符合視窗</source>
        <translation>符合窗口</translation>
    </message>
    <message>
        <source>填滿視窗</source>
        <translation>填满窗口</translation>
    </message>
    <message>
        <source>實際大小</source>
        <translation>实际大小</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>設定縮放比例⋯</source>
        <translation>设定缩放比例…</translation>
    </message>
    <message>
        <source>保持縮放比例</source>
        <translation>保持缩放比例</translation>
    </message>
    <message>
        <source>切換全螢幕</source>
        <translation>切换全屏</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>相片</source>
        <translation>相片</translation>
    </message>
    <message>
        <source>前往</source>
        <translation>前往</translation>
    </message>
    <message>
        <source>上一張</source>
        <translation>上一张</translation>
    </message>
    <message>
        <source>向後跳轉</source>
        <translation>向后跳转</translation>
    </message>
    <message>
        <source>下一張</source>
        <translation>下一张</translation>
    </message>
    <message>
        <source>向前跳轉</source>
        <translation>向前跳转</translation>
    </message>
    <message>
        <source>第一張</source>
        <translation>第一张</translation>
    </message>
    <message>
        <source>最後一張</source>
        <translation>最后一张</translation>
    </message>
    <message>
        <source>隨機相片</source>
        <translation>随机相片</translation>
    </message>
    <message>
        <source>選擇相片或資料夾。</source>
        <translation>选择相片或文件夹。</translation>
    </message>
    <message>
        <source>正在重新整理資料夾⋯</source>
        <translation>正在重新整理文件夹…</translation>
    </message>
    <message>
        <source>資料夾內沒有可讀取的相片</source>
        <translation>文件夹内没有可读取的相片</translation>
    </message>
    <message>
        <source>請選擇包含相片的資料夾（不包含子資料夾）。</source>
        <translation>请选择包含相片的文件夹（不包含子文件夹）。</translation>
    </message>
    <message>
        <source>正在載入相片⋯</source>
        <translation>正在载入相片…</translation>
    </message>
    <message>
        <source>無法開啟相片</source>
        <translation>无法开启相片</translation>
    </message>
    <message>
        <source>讀取失敗：%@</source>
        <translation>读取失败：%@</translation>
    </message>
    <message>
        <source>此版本僅從 JPEG 讀取配方；其他格式仍可瀏覽。</source>
        <translation>此版本仅从 JPEG 读取配方；其他格式仍可浏览。</translation>
    </message>
    <message>
        <source>相片未包含可支援的 OM SYSTEM／Olympus 配方資料，或輸出時已移除 MakerNote。</source>
        <translation>相片未包含可支持的 OM SYSTEM／Olympus 配方资料，或输出时已移除 MakerNote。</translation>
    </message>
    <message>
        <source>配方資料不完整或格式尚未支援，無法可靠解析。</source>
        <translation>配方资料不完整或格式尚未支持，无法可靠解析。</translation>
    </message>
    <message>
        <source>此版本支援 30 MB 以內的 JPEG 配方讀取。相片仍可正常瀏覽。</source>
        <translation>此版本支持 30 MB 以内的 JPEG 配方读取。相片仍可正常浏览。</translation>
    </message>
    <message>
        <source>白平衡資料不足，未能比較</source>
        <translation>白平衡资料不足，未能比较</translation>
    </message>
    <message>
        <source>白平衡設定相同</source>
        <translation>白平衡设定相同</translation>
    </message>
    <message>
        <source>白平衡設定不同</source>
        <translation>白平衡设定不同</translation>
    </message>
    <message>
        <source>更新失敗，正在使用上次儲存的公開配方。</source>
        <translation>更新失败，正在使用上次储存的公开配方。</translation>
    </message>
    <message>
        <source>未能載入公開配方，請重試。</source>
        <translation>未能载入公开配方，请重试。</translation>
    </message>
    <message>
        <source>色彩 %d</source>
        <translation>色彩 %d</translation>
    </message>
    <message>
        <source>高光</source>
        <translation>高光</translation>
    </message>
    <message>
        <source>陰影</source>
        <translation>阴影</translation>
    </message>
    <message>
        <source>中間調</source>
        <translation>中间调</translation>
    </message>
    <message>
        <source>暗角</source>
        <translation>暗角</translation>
    </message>
    <message>
        <source>銳利度</source>
        <translation>锐利度</translation>
    </message>
    <message>
        <source>對比度</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>TINVA，%@</source>
        <translation>TINVA，%@</translation>
    </message>
    <message>
        <source>正在檢查器材資料更新⋯</source>
        <translation>正在检查器材资料更新…</translation>
    </message>
    <message>
        <source>黃色</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>橙色</translation>
    </message>
    <message>
        <source>橙紅色</source>
        <translation>橙红色</translation>
    </message>
    <message>
        <source>紅色</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>洋紅</source>
        <translation>洋红</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>紫色</translation>
    </message>
    <message>
        <source>藍色</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>藍青色</source>
        <translation>蓝青色</translation>
    </message>
    <message>
        <source>青色</source>
        <translation>青色</translation>
    </message>
    <message>
        <source>青綠色</source>
        <translation>青绿色</translation>
    </message>
    <message>
        <source>綠色</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>黃綠色</source>
        <translation>黄绿色</translation>
    </message>
    <message>
        <source>關</source>
        <translation>关</translation>
    </message>
    <message>
        <source>弱</source>
        <translation>弱</translation>
    </message>
    <message>
        <source>中</source>
        <translation>中</translation>
    </message>
    <message>
        <source>強</source>
        <translation>强</translation>
    </message>
    <message>
        <source>無</source>
        <translation>无</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>棕褐色</source>
        <translation>棕褐色</translation>
    </message>
    <message>
        <source>未提供</source>
        <translation>未提供</translation>
    </message>
    <message>
        <source>白平衡</source>
        <translation>白平衡</translation>
    </message>
    <message>
        <source>白平衡模式（原始值）</source>
        <translation>白平衡模式（原始值）</translation>
    </message>
    <message>
        <source>色溫（原始值）</source>
        <translation>色温（原始值）</translation>
    </message>
    <message>
        <source>白平衡偏移（原始值）</source>
        <translation>白平衡偏移（原始值）</translation>
    </message>
    <message>
        <source>影調曲線</source>
        <translation>影调曲线</translation>
    </message>
    <message>
        <source>亮部 · 中間調 · 暗部</source>
        <translation>亮部 · 中间调 · 暗部</translation>
    </message>
    <message>
        <source>暗部</source>
        <translation>暗部</translation>
    </message>
    <message>
        <source>亮部</source>
        <translation>亮部</translation>
    </message>
    <message>
        <source>基本設定</source>
        <translation>基本设定</translation>
    </message>
    <message>
        <source>相機設定</source>
        <translation>相机设定</translation>
    </message>
    <message>
        <source>銳度</source>
        <translation>锐度</translation>
    </message>
    <message>
        <source>白平衡 · 原始資料</source>
        <translation>白平衡 · 原始资料</translation>
    </message>
    <message>
        <source>色彩配置</source>
        <translation>色彩配置</translation>
    </message>
    <message>
        <source>黑白配置</source>
        <translation>黑白配置</translation>
    </message>
    <message>
        <source>相機原始設定</source>
        <translation>相机原始设定</translation>
    </message>
    <message>
        <source>無濾鏡</source>
        <translation>无滤镜</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>濾鏡強度（0–3）</source>
        <translation>滤镜强度（0–3）</translation>
    </message>
    <message>
        <source>膠片顆粒</source>
        <translation>胶片颗粒</translation>
    </message>
    <message>
        <source>調色</source>
        <translation>调色</translation>
    </message>
    <message>
        <source>色輪</source>
        <translation>色轮</translation>
    </message>
    <message>
        <source>展開波形</source>
        <translation>展开波形</translation>
    </message>
    <message>
        <source>12 色區數值</source>
        <translation>12 色区数值</translation>
    </message>
    <message>
        <source>正在讀取相機內容⋯ %d%%</source>
        <translation>正在读取相机内容… %d%%</translation>
    </message>
    <message>
        <source>%d 張相片</source>
        <translation>%d 张相片</translation>
    </message>
    <message>
        <source>拍攝日期</source>
        <translation>拍摄日期</translation>
    </message>
    <message>
        <source>數位化日期</source>
        <translation>数字化日期</translation>
    </message>
    <message>
        <source>影像日期</source>
        <translation>图像日期</translation>
    </message>
    <message>
        <source>修改日期</source>
        <translation>修改日期</translation>
    </message>
    <message>
        <source>配方比對</source>
        <translation>配方比对</translation>
    </message>
    <message>
        <source>正在載入公開配方⋯</source>
        <translation>正在载入公开配方…</translation>
    </message>
    <message>
        <source>公開配方尚未載入</source>
        <translation>公开配方尚未载入</translation>
    </message>
    <message>
        <source>配方參數不完整，未能可靠比對。</source>
        <translation>配方参数不完整，未能可靠比对。</translation>
    </message>
    <message>
        <source>未找到相符配方</source>
        <translation>未找到相符配方</translation>
    </message>
    <message>
        <source>目前公開目錄內沒有相同設定。 </source>
        <translation>目前公开目录内没有相同设定。 </translation>
    </message>
    <message>
        <source>%@  ·  第 %d 版</source>
        <translation>%@  ·  第 %d 版</translation>
    </message>
    <message>
        <source>查看完整配方</source>
        <translation>查看完整配方</translation>
    </message>
    <message>
        <source>切換相符配方</source>
        <translation>切换相符配方</translation>
    </message>
    <message>
        <source>其他相符配方  ·  %d</source>
        <translation>其他相符配方  ·  %d</translation>
    </message>
    <message>
        <source>比對方式</source>
        <translation>比对方式</translation>
    </message>
    <message>
        <source>按色彩／黑白及影調參數比對，不包含白平衡；相同設定未必代表同一配方來源。</source>
        <translation>按色彩／黑白及影调参数比对，不包含白平衡；相同设定未必代表同一配方来源。</translation>
    </message>
    <message>
        <source>更新公開配方目錄</source>
        <translation>更新公开配方目录</translation>
    </message>
    <message>
        <source>正在載入縮圖</source>
        <translation>正在载入缩略图</translation>
    </message>
    <message>
        <source>無法產生縮圖，請點擊開啟原圖。</source>
        <translation>无法产生缩略图，请点击开启原图。</translation>
    </message>
    <message>
        <source>開啟 %@</source>
        <translation>开启 %@</translation>
    </message>
    <message>
        <source>縮圖：%@</source>
        <translation>缩略图：%@</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>請在系統設定的「隱私權與安全性」中允許 MIRVAK.qx 使用定位服務。</source>
        <translation>请在系统设定的“隐私权与安全性”中允许 MIRVAK.qx 使用定位服务。</translation>
    </message>
    <message>
        <source>無法取得目前位置，請檢查定位服務後重試。</source>
        <translation>无法取得目前位置，请检查定位服务后重试。</translation>
    </message>
    <message>
        <source>設定拍攝位置</source>
        <translation>设定拍摄位置</translation>
    </message>
    <message>
        <source>拖動地圖，將十字標記移至拍攝地點。</source>
        <translation>拖动地图，将十字标记移至拍摄地点。</translation>
    </message>
    <message>
        <source>從照片讀取</source>
        <translation>从照片读取</translation>
    </message>
    <message>
        <source>目前位置</source>
        <translation>目前位置</translation>
    </message>
    <message>
        <source>GPS 座標將寫入原始 JPEG。部分相片程式可按座標顯示地名；不會寫入地名文字。</source>
        <translation>GPS 座标将写入原始 JPEG。部分相片程序可按座标显示地名；不会写入地名文字。</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>寫入位置</source>
        <translation>写入位置</translation>
    </message>
    <message>
        <source>緯度 %.6f　經度 %.6f</source>
        <translation>纬度 %.6f　经度 %.6f</translation>
    </message>
    <message>
        <source>請拖動地圖選擇位置</source>
        <translation>请拖动地图选择位置</translation>
    </message>
    <message>
        <source>無法讀取所選照片，請檢查網絡連線後重試。</source>
        <translation>无法读取所选照片，请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>無法讀取所選照片，請重試。</source>
        <translation>无法读取所选照片，请重试。</translation>
    </message>
    <message>
        <source>所選照片沒有可讀取的 GPS 資料。請選擇其他照片，並確認選取時允許分享位置。</source>
        <translation>所选照片没有可读取的 GPS 资料。请选择其他照片，并确认选取时允许分享位置。</translation>
    </message>
    <message>
        <source>無法取得目前位置</source>
        <translation>无法取得目前位置</translation>
    </message>
    <message>
        <source>無法讀取照片位置</source>
        <translation>无法读取照片位置</translation>
    </message>
    <message>
        <source>無法儲存位置</source>
        <translation>无法储存位置</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>曝光設定</source>
        <translation>曝光设定</translation>
    </message>
    <message>
        <source>光圈</source>
        <translation>光圈</translation>
    </message>
    <message>
        <source>快門</source>
        <translation>快门</translation>
    </message>
    <message>
        <source>焦距</source>
        <translation>焦距</translation>
    </message>
    <message>
        <source>相片資訊</source>
        <translation>相片资讯</translation>
    </message>
    <message>
        <source>拍攝時間</source>
        <translation>拍摄时间</translation>
    </message>
    <message>
        <source>像素尺寸</source>
        <translation>像素尺寸</translation>
    </message>
    <message>
        <source>曝光補償</source>
        <translation>曝光补偿</translation>
    </message>
    <message>
        <source>相片未提供其他 EXIF 資料。 </source>
        <translation>相片未提供其他 EXIF 资料。 </translation>
    </message>
    <message>
        <source>拍攝器材</source>
        <translation>拍摄器材</translation>
    </message>
    <message>
        <source>色彩配方</source>
        <translation>色彩配方</translation>
    </message>
    <message>
        <source>正在讀取相片⋯</source>
        <translation>正在读取相片…</translation>
    </message>
    <message>
        <source>開啟 OM SYSTEM／Olympus 原始 JPEG，即可查看色彩與影調設定。</source>
        <translation>开启 OM SYSTEM／Olympus 原始 JPEG，即可查看色彩与影调设定。</translation>
    </message>
    <message>
        <source>此版本支援本機相片配方讀取。</source>
        <translation>此版本支持本机相片配方读取。</translation>
    </message>
    <message>
        <source>正在讀取配方⋯</source>
        <translation>正在读取配方…</translation>
    </message>
    <message>
        <source>無法讀取配方資料</source>
        <translation>无法读取配方资料</translation>
    </message>
    <message>
        <source>相片未提供拍攝器材資料。</source>
        <translation>相片未提供拍摄器材资料。</translation>
    </message>
    <message>
        <source>曲線為數值示意，並非相機實際輸出。</source>
        <translation>曲线为数值示意，并非相机实际输出。</translation>
    </message>
    <message>
        <source>給日常，
多一點色彩。</source>
        <translation>给日常，
多一点色彩。</translation>
    </message>
    <message>
        <source>看見照片，也看見當時的配方。</source>
        <translation>看见照片，也看见当时的配方。</translation>
    </message>
    <message>
        <source>開啟相片或資料夾</source>
        <translation>开启相片或文件夹</translation>
    </message>
    <message>
        <source>或將資料夾拖到這裡  ·  Ctrl+O</source>
        <translation>或将文件夹拖到这里  ·  Ctrl+O</translation>
    </message>
    <message>
        <source>OM SYSTEM / Olympus · JPEG 配方讀取</source>
        <translation>OM SYSTEM / Olympus · JPEG 配方读取</translation>
    </message>
    <message>
        <source>網格</source>
        <translation>网格</translation>
    </message>
    <message>
        <source>列表</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>圖庫</source>
        <translation>图库</translation>
    </message>
    <message>
        <source>排序依據與方向</source>
        <translation>排序依据与方向</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>排序</translation>
    </message>
    <message>
        <source>顯示 RAW</source>
        <translation>显示 RAW</translation>
    </message>
    <message>
        <source>顯示或隱藏 RAW 相片</source>
        <translation>显示或隐藏 RAW 相片</translation>
    </message>
    <message>
        <source>開啟相片或資料夾（Ctrl+O）</source>
        <translation>开启相片或文件夹（Ctrl+O）</translation>
    </message>
    <message>
        <source>開啟</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>在檔案管理員中顯示相片</source>
        <translation>在文件管理器中显示相片</translation>
    </message>
    <message>
        <source>上一張（←）</source>
        <translation>上一张（←）</translation>
    </message>
    <message>
        <source>下一張（→）</source>
        <translation>下一张（→）</translation>
    </message>
    <message>
        <source>排序依據</source>
        <translation>排序依据</translation>
    </message>
    <message>
        <source>檔案名稱</source>
        <translation>文件名称</translation>
    </message>
    <message>
        <source>排序方向</source>
        <translation>排序方向</translation>
    </message>
    <message>
        <source>升序</source>
        <translation>升序</translation>
    </message>
    <message>
        <source>降序</source>
        <translation>降序</translation>
    </message>
    <message>
        <source>相片與配方</source>
        <translation>相片与配方</translation>
    </message>
    <message>
        <source>隱藏配方資料</source>
        <translation>隐藏配方资料</translation>
    </message>
    <message>
        <source>顯示配方資料</source>
        <translation>显示配方资料</translation>
    </message>
    <message>
        <source>調整資料欄寬度</source>
        <translation>调整资料栏宽度</translation>
    </message>
    <message>
        <source>相機</source>
        <translation>相机</translation>
    </message>
    <message>
        <source>鏡頭</source>
        <translation>镜头</translation>
    </message>
    <message>
        <source>相片未提供</source>
        <translation>相片未提供</translation>
    </message>
    <message>
        <source>器材資料</source>
        <translation>器材资料</translation>
    </message>
    <message>
        <source>拍攝位置</source>
        <translation>拍摄位置</translation>
    </message>
    <message>
        <source>新增位置</source>
        <translation>新增位置</translation>
    </message>
    <message>
        <source>相片未提供 GPS 位置。</source>
        <translation>相片未提供 GPS 位置。</translation>
    </message>
    <message>
        <source>目前僅支援為本機 JPEG 新增位置。 </source>
        <translation>目前仅支持为本机 JPEG 新增位置。 </translation>
    </message>
    <message>
        <source>拍攝位置地圖</source>
        <translation>拍摄位置地图</translation>
    </message>
    <message>
        <source>在地圖中查看</source>
        <translation>在地图中查看</translation>
    </message>
    <message>
        <source>請選擇可寫入的本機 JPEG 檔案。</source>
        <translation>请选择可写入的本机 JPEG 文件。</translation>
    </message>
    <message>
        <source>無法寫入位置資料。</source>
        <translation>无法写入位置资料。</translation>
    </message>
    <message>
        <source>位置或配方資料驗證失敗，原始檔案未更改。</source>
        <translation>位置或配方资料验证失败，原始文件未更改。</translation>
    </message>
    <message>
        <source>相片在儲存期間已被更改，請重新開啟後再試。</source>
        <translation>相片在储存期间已被更改，请重新开启后再试。</translation>
    </message>
    <message>
        <source>A window’s frame or zoom is not a number that the session file can hold.</source>
        <translation>窗口的位置、大小或缩放比例不是浏览状态文件能储存的数值。</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>应用程序</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>升序</translation>
    </message>
    <message>
        <source>Browse all supported images on this camera. Camera images are not included in saved sessions.</source>
        <translation>浏览这部相机内所有支持的图像。重新开启时，不会返回相机内的图像。</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <source>Camera Path</source>
        <translation>相机内路径</translation>
    </message>
    <message>
        <source>Camera disconnected. Reconnect it and choose Open Camera again.</source>
        <translation>相机已断开连接。请重新连接相机，然后再次选择“开启相机”。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Connect a Camera</source>
        <translation>连接相机</translation>
    </message>
    <message>
        <source>Connect and turn on your camera, then select it above.</source>
        <translation>请连接相机并开启电源，然后在上方选择相机。</translation>
    </message>
    <message>
        <source>Constrained High</source>
        <translation>高（受限）</translation>
    </message>
    <message>
        <source>Couldn’t Save a Copy</source>
        <translation>无法储存副本</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>修改日期</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>降序</translation>
    </message>
    <message>
        <source>Dynamic Range</source>
        <translation>动态范围</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>文件名称</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>图像</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>图像</translation>
    </message>
    <message>
        <source>Jump distance</source>
        <translation>跳转张数</translation>
    </message>
    <message>
        <source>Keep zoom and pan position when changing images. Changing this default also updates all open windows.</source>
        <translation>切换图像时保持缩放比例与显示位置。变更此预设值也会套用到所有已开启的窗口。</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Navigation speed</source>
        <translation>连续切换间隔</translation>
    </message>
    <message>
        <source>No supported images on this camera.</source>
        <translation>这部相机内没有支持的图像。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Open Camera</source>
        <translation>开启相机</translation>
    </message>
    <message>
        <source>Opening camera…</source>
        <translation>正在开启相机…</translation>
    </message>
    <message>
        <source>Reading camera contents…</source>
        <translation>正在读取相机内容…</translation>
    </message>
    <message>
        <source>Restart MIRVAK.qx to apply the language change.</source>
        <translation>请重新启动 MIRVAK.qx 以套用语言变更。</translation>
    </message>
    <message>
        <source>Save a Copy</source>
        <translation>储存副本</translation>
    </message>
    <message>
        <source>Saving a Copy…</source>
        <translation>正在储存副本…</translation>
    </message>
    <message>
        <source>Select a camera</source>
        <translation>选择相机</translation>
    </message>
    <message>
        <source>Set Zoom Level</source>
        <translation>设定缩放比例</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设定</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>排序依据</translation>
    </message>
    <message>
        <source>Sort order</source>
        <translation>排序方向</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>TINVA.QX</source>
        <translation>TINVA.QX</translation>
    </message>
    <message>
        <source>The camera is disconnected or its session is closed.</source>
        <translation>相机已断开连接，或会话已结束。</translation>
    </message>
    <message>
        <source>The camera returned incomplete or invalid image data.</source>
        <translation>相机传回的图像资料不完整或无效。</translation>
    </message>
    <message>
        <source>The image format isn’t supported, or the file is damaged.</source>
        <translation>不支持此图像格式，或文件已损毁。</translation>
    </message>
    <message>
        <source>The session couldn’t be remembered.</source>
        <translation>无法记住目前的浏览状态。</translation>
    </message>
    <message>
        <source>This image is no longer available on the camera.</source>
        <translation>相机内已没有这张图像。</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Zoom level (%)</source>
        <translation>缩放比例（%）</translation>
    </message>
    <message>
        <source>Zoom step</source>
        <translation>缩放幅度</translation>
    </message>
    <message>
        <source>Preload adjacent images</source>
        <translation>预先载入前后图像</translation>
    </message>
    <message>
        <source>Sticky zoom</source>
        <translation>保持缩放比例</translation>
    </message>
    <message>
        <source>Quit when last window is closed</source>
        <translation>关闭最后一个窗口时结束程序</translation>
    </message>
    <message>
        <source>Hide window title bar</source>
        <translation>隐藏窗口标题栏</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>系统预设</translation>
    </message>
    <message>
        <source>%lld / %lld</source>
        <translation>%lld / %lld</translation>
    </message>
    <message>
        <source>MIRVAK.qx</source>
        <translation>MIRVAK.qx</translation>
    </message>
    <message>
        <source>RAW</source>
        <translation>RAW</translation>
    </message>
</context>
</TS>
